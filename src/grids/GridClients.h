#pragma once
// The clients list: the list browser over Clients, with the commands on the
// ticked clients (delete, e-mail) and the way back to the Main Screen.
#include "grids/ListBrowser.h"

namespace grids {

class GridClients : public ListBrowser {
    Q_OBJECT
public:
    GridClients(app::AppState& state, ListServices* services, QWidget* parent = nullptr);

    QPushButton* cmdEmail;

    void cmdEmail_Click();
    void cmdDelete_Click() override;
    void cmdGoTo_Click() override;
    void cmdEntryForm_Click() override;
};

} // namespace grids
