// The Qt headers the widgets include most, on top of the standard ones.
#pragma once
#include "std.h"

#include <QColor>
#include <QHBoxLayout>
#include <QLabel>
#include <QObject>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QString>
#include <QVBoxLayout>
#include <QWidget>
