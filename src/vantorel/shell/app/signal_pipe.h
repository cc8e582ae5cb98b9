#pragma once
#include <QObject>

class QSocketNotifier;

namespace vantorel {

// SIGTERM, SIGINT and SIGHUP as a Qt signal: the handler only writes the signal's
// number to a pipe; the event loop reads it and emits `received`, so the
// quit runs as ordinary code. One instance per process.
class SignalPipe : public QObject {
    Q_OBJECT
public:
    explicit SignalPipe(QObject* parent = nullptr);
    ~SignalPipe() override;
    bool isInstalled() const { return installed_; }

signals:
    void received(int signalNumber);

private:
    void drain();

    int fds_[2] = {-1, -1};
    QSocketNotifier* notifier_ = nullptr;
    bool installed_ = false;
};

}  // namespace vantorel
