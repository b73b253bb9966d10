#include "counting/MainScreenTabs.h"

#include "app/ScreenServices.h"
#include "clients/frmMainScreen.h"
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
            e->ignore();
            return true;
        }
        return QObject::eventFilter(o, e);
    }

private:
    CountingState* state_;
};

} // namespace

CountingTabs attachCountingTabs(clients::frmMainScreen& screen, app::AppState& state,
                                std::function<void(qint64)> showNewInvoice)
{
    CountingTabs tabs;
    tabs.state = new CountingState(&screen);
    screen.installEventFilter(new CloseGuard(tabs.state, &screen));

    auto status = [&state](int panel, const QString& text) {
        if (state.services) state.services->setStatusText(panel + 1, text);
    };
    MainScreenAccess access;
    access.clientsRecordset = [&screen] { return screen.clientsRecordset(); };
    access.editing = [&screen] {
        return screen.mode == app::Mode::Edit || screen.mode == app::Mode::Add || screen.mode == app::Mode::Lookup;
    };
    access.showCurrentClient = [&screen] { screen.FillTxtBoxes(); };
    access.ownDetails = [&screen]() -> std::optional<OwnDetails> {
        const auto& d = screen.businessDetails();
        if (!d) return std::nullopt;
        OwnDetails own;
        for (size_t i = 0; i < own.size() && int(i) < d->values.size(); ++i)
            own[i] = d->values[int(i)].isEmpty() ? QString() : d->values[int(i)];
        return own;
    };
    access.statusText = status;
    access.showNewInvoice = std::move(showNewInvoice);

    tabs.invoiceTab = new InvoiceRunTab(state, *tabs.state, access, screen.runInvoiceTab());
    tabs.wordCountTab = new WordCountTab(state, *tabs.state, screen.checkDocumentTab());
    tabs.wordCountTab->setStatusText([status](const QString& t) { status(0, t); });
    for (QWidget* page : {screen.runInvoiceTab(), screen.checkDocumentTab()}) {
        if (page->layout()) continue;
        auto* layout = new QVBoxLayout(page);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    screen.runInvoiceTab()->layout()->addWidget(tabs.invoiceTab);
    screen.checkDocumentTab()->layout()->addWidget(tabs.wordCountTab);
    screen.setBillToList(tabs.invoiceTab->cboBilling);
    // The tab opens on the documents of the folder list's starting folder.
    tabs.invoiceTab->Dir1_Change();
    return tabs;
}

} // namespace counting
