#pragma once
// The wait box shown while tables are built or a file's rows are brought up
// to date: "Updating Records" with dots that grow one a tick, from one to
// twenty and round again, and under it, for work that knows its length, how
// far it has come.
#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

namespace app {

class frmUpdating : public QWidget {
    Q_OBJECT
public:
    explicit frmUpdating(QWidget* parent = nullptr);

    QLabel* lblStatus;
    QTimer* Timer1;
    QProgressBar* ProgressBar1;   // hidden until there is progress to show

    void Timer1_Timer();
    // `done` of `total` (a total of 0 shows nothing yet). The box is painted
    // and its dots move on as the work goes, without taking the user's input,
    // whenever the bar moves on by a step.
    void showProgress(qint64 done, qint64 total);
    // Says, under the dots, what the work waits for; the dots then stand
    // beside "Waiting for the file", as nothing is being updated meanwhile.
    void showWaiting(const QString& text);

    QLabel* lblWaiting;           // hidden until the work waits
    QPushButton* cmdCancel;       // hidden unless the wait can be ended by the user; shown under what it waits for

private:
    QString base_;                // the words the dots follow
};

} // namespace app
