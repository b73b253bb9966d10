// An invoice date stored with a time of day (by an older version or another
// program; this one writes dates alone), on both invoice screens in the main
// window: the date box shows the day and the time, leaving the box passes the
// date check, and a save after an unrelated edit keeps the stored value to
// the second. A date alone shows and saves as it always has.
#include "InvoiceWindowFixture.h"
#include "support/Regions.h"

#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace invoice_test;

namespace {

struct Screen {
    const char* name;
    QString screen;
    QString invoices;
};
const Screen kScreens[] = {
    {"invoices", app::screens::frmInvoice, "Invoices"},
    {"archived invoices", app::screens::frmInvoiceArchive, "InvoicesArchive"},
};

struct Case {
    const char* stored;   // the Invoice Date as the file holds it
    const char* us;       // as the date box shows it in the United States
    const char* german;   // ... and in Germany
};
const Case kCases[] = {
    {"2024-03-01 10:30:00", "3/1/2024 10:30:00 AM", "01.03.2024 10:30:00"},
    {"2024-03-01 23:05:09", "3/1/2024 11:05:09 PM", "01.03.2024 23:05:09"},
    {"2024-03-01", "3/1/2024", "01.03.2024"},
    {"2024-03-01 00:00:00", "3/1/2024", "01.03.2024"},   // midnight: the day alone
};

// The screen on Acme's one invoice, dated as `stored`.
struct DatedWindow : InvoiceWindowFixture {
    const Screen& on;
    qint64 invoice = 0;

    DatedWindow(const Screen& screen, const char* stored) : on(screen)
    {
        data::Database& d = db();
        addClient(d, "Acme", m("10.00"));
        if (on.invoices == "Invoices") {
            invoice = insertInvoice(d, "00001", "Acme", m("0"), m("10.00"), m("0"), m("0"), m("10.00"), stored);
        } else {
            d.execute("INSERT INTO InvoicesArchive ([Invoice Number], [Invoice Date], [Client Name], "
                      "[Previous Balance], SubTotal, Tax, Payment, [Current Balance]) "
                      "VALUES ('00001', ?, 'Acme', ?, ?, ?, ?, ?)",
                      {stored, m("0"), m("10.00"), m("0"), m("0"), m("10.00")});
            invoice = d.lastInsertId();
        }
        open(on.screen);
    }

    QString storedDate()
    {
        return db().scalar(QString("SELECT [Invoice Date] FROM %1 WHERE [Index] = ?").arg(on.invoices), {invoice})
            .toString();
    }
};

} // namespace

TEST(InvoiceDateTimeWindow, AStoredTimeOfDayShowsPassesTheCheckAndSurvivesAnUnrelatedSave)
{
    const std::pair<const char*, QLocale> regions[] = {
        {"United States", QLocale(QLocale::English, QLocale::UnitedStates)},
        {"Germany", QLocale(QLocale::German, QLocale::Germany)},
    };
    for (const Screen& on : kScreens) {
        SCOPED_TRACE(on.name);
        for (const auto& [region, locale] : regions) {
            SCOPED_TRACE(region);
            testing_support::RegionScope scope(locale);
            const bool us = locale.territory() == QLocale::UnitedStates;
            for (const Case& c : kCases) {
                SCOPED_TRACE(c.stored);
                const QString shown = us ? c.us : c.german;
                DatedWindow w(on, c.stored);
                ASSERT_TRUE(w.s);
                EXPECT_EQ(InvoiceWindowFixture::plain(w.s->txtDate->text()).toStdString(), shown.toStdString());
                ASSERT_EQ(w.s->mode, app::Mode::Browse);

                // Into the date box and out again with Tab: no refusal, nothing changed.
                w.s->txtDate->setFocus();
                w.settle();
                QTest::keyClick(w.s->txtDate, Qt::Key_Tab);
                w.settle();
                EXPECT_TRUE(w.ws->prompt->shown.empty()) << w.ws->prompt->lastText().toStdString();
                EXPECT_EQ(w.s->mode, app::Mode::Browse);
                EXPECT_EQ(InvoiceWindowFixture::plain(w.s->txtDate->text()).toStdString(), shown.toStdString());

                // An unrelated edit, saved: the stored date and time stand.
                QTest::keyClicks(w.s->txtCity, "z");
                w.settle();
                ASSERT_EQ(w.s->mode, app::Mode::Edit);
                auto* save = w.s->findChild<QPushButton*>("cmdSave");
                ASSERT_NE(save, nullptr);
                QTest::mouseClick(save, Qt::LeftButton);
                w.settle();
                EXPECT_TRUE(w.ws->prompt->shown.empty()) << w.ws->prompt->lastText().toStdString();
                EXPECT_EQ(w.s->mode, app::Mode::Browse);
                EXPECT_EQ(w.storedDate().toStdString(), c.stored);
                EXPECT_EQ(w.db().scalar(QString("SELECT City FROM %1 WHERE [Index] = ?").arg(on.invoices), {w.invoice})
                              .toString()
                              .toStdString(),
                          "z");
                EXPECT_EQ(InvoiceWindowFixture::plain(w.s->txtDate->text()).toStdString(), shown.toStdString());
            }
        }
    }
}

// A new day typed over a stored date and time is saved as that day, as every
// date this program writes.
TEST(InvoiceDateTimeWindow, ANewDayTypedOverAStoredTimeIsSavedAsThatDay)
{
    for (const Screen& on : kScreens) {
        SCOPED_TRACE(on.name);
        testing_support::RegionScope scope(QLocale(QLocale::English, QLocale::UnitedStates));
        DatedWindow w(on, "2024-03-01 10:30:00");
        ASSERT_TRUE(w.s);
        w.s->txtDate->setFocus();
        w.s->txtDate->selectAll();
        QTest::keyClicks(w.s->txtDate, "3/2/2024");
        QTest::keyClick(w.s->txtDate, Qt::Key_Tab);
        w.settle();
        EXPECT_TRUE(w.ws->prompt->shown.empty()) << w.ws->prompt->lastText().toStdString();
        ASSERT_EQ(w.s->mode, app::Mode::Edit);
        QTest::mouseClick(w.s->findChild<QPushButton*>("cmdSave"), Qt::LeftButton);
        w.settle();
        EXPECT_TRUE(w.ws->prompt->shown.empty()) << w.ws->prompt->lastText().toStdString();
        EXPECT_EQ(w.storedDate().toStdString(), "2024-03-02");
        EXPECT_EQ(w.s->txtDate->text().toStdString(), "3/2/2024");
    }
}
