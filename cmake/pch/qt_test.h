// The widget tests: Qt, QTest and GoogleTest.
#pragma once
#include "qt.h"
#include "test.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>
