// Names in the desktop's order everywhere the user reads them: on a German
// desktop "Ärztekammer Nord" stands beside "Arnold", "Özdemir" after
// "Dörfler KG", never after "Zander" as the file's own order of bytes has it:
// the Main Screen's client list and its Next, the invoice's Bill To, the
// Clients list sorted by name and the client summary report agree.
#include "clients/frmMainScreen.h"
#include "data/Recordset.h"
#include "grids/ListDefinition.h"
#include "grids/ListEngine.h"
#include "invoices/InvoiceStore.h"
#include "platform/reports/ReportData.h"
#include "support/ProgramWindow.h"
#include "support/Regions.h"

#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

const QStringList kGermanOrder = {"Arnold", "Ärztekammer Nord", "Dörfler KG", "Özdemir", "Übersetzungsbüro", "zander"};

std::vector<const char*> clientsEnteredOutOfOrder()
{
    return {"INSERT INTO Clients ([Client Name]) VALUES ('zander'), ('Übersetzungsbüro'), ('Dörfler KG'), "
            "('Ärztekammer Nord'), ('Özdemir'), ('Arnold')"};
}

} // namespace

TEST(NameOrder, EveryListOfClientsFollowsTheDesktopsOrder)
{
    const testing_support::RegionScope german(QLocale(QLocale::German, QLocale::Germany));
    testing_support::ProgramWindow p(clientsEnteredOutOfOrder());
    auto* main = qobject_cast<clients::frmMainScreen*>(p.mdi->openScreen(app::screens::frmMainScreen));
    ASSERT_NE(main, nullptr);

    QStringList listed;
    for (int i = 0; i < main->cboClientName->count(); ++i)
        if (!main->cboClientName->itemText(i).trimmed().isEmpty()) listed << main->cboClientName->itemText(i);
    EXPECT_EQ(listed, kGermanOrder) << "the Main Screen's client list";

    // Next, from the first client on.
    main->cboClientName->setCurrentIndex(main->cboClientName->findText(kGermanOrder.first()));
    main->cboClientName_Click();
    QStringList walked{main->cboClientName->currentText()};
    for (int i = 1; i < kGermanOrder.size(); ++i) {
        QTest::mouseClick(main->cmdFindNext, Qt::LeftButton);
        walked << main->cboClientName->currentText();
    }
    EXPECT_EQ(walked, kGermanOrder) << "Next on the Main Screen";

    const std::shared_ptr<data::Database> db = p.ws->state.gDatabase;
    QStringList billTo;
    auto clients = invoices::InvoiceStore(db, invoices::InvoiceTables::current()).clientsByName();
    for (clients->moveFirst(); !clients->eof(); clients->moveNext()) billTo << clients->field("Client Name").toString();
    EXPECT_EQ(billTo, kGermanOrder) << "the invoice's Bill To";

    grids::ListEngine list(grids::clientsDefinition(), p.ws->state);
    list.run({"Client Name"});
    ASSERT_EQ(list.sort("Client Name", false, false), grids::ListEngine::SortResult::Sorted);
    const int name = int(list.headers().indexOf("Client Name"));
    ASSERT_GE(name, 0);
    QStringList sorted;
    for (int r = 0; r < list.count(); ++r) sorted << list.rowCells(r)[name];
    EXPECT_EQ(sorted, kGermanOrder) << "the Clients list sorted by name";

    const reports::Layout layout = reports::readLayout(QString(DICTALYNE_SOURCE_DIR) + "/reports/Client_Summary.rpt");
    reports::ReportRequest request;
    request.reportFile = QString(DICTALYNE_SOURCE_DIR) + "/reports/Client_Summary.rpt";
    reports::ReportRecords shape;
    const reports::ReportQuery q = reports::buildQuery(*db, layout, request, &shape);
    const int field = shape.fieldIndex("Clients.Client Name");
    ASSERT_GE(field, 0) << shape.fields.join(", ").toStdString();
    QStringList reported;
    for (const data::Row& r : db->rows(q.sql, q.params)) reported << r[size_t(field)].toString();
    EXPECT_EQ(reported, kGermanOrder) << "the client summary report";
}
