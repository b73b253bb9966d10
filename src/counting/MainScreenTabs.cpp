/*
 * Builds both counting tabs around one CountingState, so the close filter and the tabs all see the
 * same running count. Status texts from either tab go through one function to the services. The
 * host's screen and both pages are used unchecked and must exist before the call.
 */
#include "counting/MainScreenTabs.h"

#include "app/ScreenServices.h"
#include "counting/InvoiceRunTab.h"
#include "counting/WordCountTab.h"

#include <QEvent>
#include <QVBoxLayout>

namespace counting {

namespace {

// The Main Screen cannot close under a running count: the count runs inside
// its tab and lets window events run between its steps.
class CloseGuard : public QObject {
public:
    CloseGuard(CountingState* state, QObject* parent) : QObject(parent), state_(state) {}
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Close && state_->busy()) {
            // Close events arrive accepted, so ignore() refuses the close and returning true keeps
            // the screen's own handler from accepting it again.
            e->ignore();
            return true;
        }
        return QObject::eventFilter(o, e);
    }

private:
    CountingState* state_;
};

} // namespace

CountingTabs attachCountingTabs(MainScreenHost host, app::AppState& state, std::function<void(qint64)> showNewInvoice)
{
    CountingTabs tabs;
    tabs.state = new CountingState(host.screen);
    host.screen->installEventFilter(new CloseGuard(tabs.state, host.screen));

    auto status = [&state](int panel, const QString& text) {
        // Panels count from 0 here and from 1 in the services, so panel 0 becomes 1. The services
        // are looked up at each call, so state must outlive the tabs.
        if (state.services) state.services->setStatusText(panel + 1, text);
    };
    MainScreenAccess access = std::move(host.access);
    // Replaces whatever the host had set.
    access.statusText = status;
    access.showNewInvoice = std::move(showNewInvoice);

    tabs.invoiceTab = new InvoiceRunTab(state, *tabs.state, access, host.runInvoicePage);
    tabs.wordCountTab = new WordCountTab(state, *tabs.state, host.checkDocumentPage);
    tabs.wordCountTab->setStatusText([status](const QString& t) { status(0, t); });
    for (QWidget* page : {host.runInvoicePage, host.checkDocumentPage}) {
        if (page->layout()) continue;
        auto* layout = new QVBoxLayout(page);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    host.runInvoicePage->layout()->addWidget(tabs.invoiceTab);
    host.checkDocumentPage->layout()->addWidget(tabs.wordCountTab);
    if (host.takeBillToRefresh) host.takeBillToRefresh([tab = tabs.invoiceTab] { tab->refreshBillTo(); });
    // The tab opens on the documents of the folder list's starting folder.
    tabs.invoiceTab->Dir1_Change();
    return tabs;
}

} // namespace counting
