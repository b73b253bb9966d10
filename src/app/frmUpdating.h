#pragma once
// The wait box shown while tables are built: "Updating Records" with dots
// that grow one a tick, from one to twenty and round again.
#include <QWidget>

class QLabel;
class QTimer;

namespace app {

class frmUpdating : public QWidget {
    Q_OBJECT
public:
    explicit frmUpdating(QWidget* parent = nullptr);

    QLabel* lblStatus;
    QTimer* Timer1;

    void Timer1_Timer();
};

} // namespace app
