/*
 * Seeds a fresh test database with fixed rows and hands out what a report run needs: requests, a
 * PDF printer and a logo. Constructing Fixture opens the database under its TestEnv and inserts
 * clients first, then invoices, items and payments, because later rows store the ids returned for
 * earlier ones. The tests pass its db to a ReportRunner and get their requests from request().
 * fill() is called on a built Fixture when a report has to run over many pages. Names, dates and
 * amounts are constants or follow from the row counter, so two runs give reports the same content
 * to print.
 */
#pragma once
// A small program folder for report runs: the shipped layouts, and a database
// with the business details, three clients, two invoices with their items, a
// few payments and an archived invoice with its items.
#include "data/Currency.h"
#include "data/Database.h"
#include "platform/reports/ReportRunner.h"
#include "support/TestEnv.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QVariantMap>
#include <tuple>

namespace reports_test {

// The text must be an amount that parse accepts, since the result is dereferenced without a test.
inline QVariant money(const char* text) { return data::Currency::parse(text)->toVariant(); }

// Writes one row and returns its id, which callers store as the link in child rows. Values travel
// as bound parameters, so the apostrophe in "O'Brien & Sons Legal" needs no escaping. Columns that
// are not listed are left to the table's own defaults.
inline qint64 insert(data::Database& db, const QString& table, const QList<QPair<QString, QVariant>>& values)
{
    // The three lists grow together, so the nth mark belongs to the nth column and value: City and
    // State give two quoted names, "?, ?" and two parameters.
    QStringList names, marks;
    QVariantList params;
    for (const auto& v : values) {
        names << data::quoteName(v.first);
        marks << "?";
        params << v.second;
    }
    // One arg call with three texts fills the places in a single pass; chained calls would search
    // text already put in, where a column name such as "Tx%" brings a percent sign of its own.
    db.execute(QString("INSERT INTO %1 (%2) VALUES (%3)").arg(data::quoteName(table), names.join(", "), marks.join(", ")), params);
    // Read straight after the insert, before another insert on this connection can replace the id.
    return db.lastInsertId();
}

// The folder that holds the shipped layout files.
inline QString layoutFolder() { return QString(DICTALYNE_SOURCE_DIR) + "/reports"; }
// The name includes its extension, since the folder holds both .rpt and .dsr layouts.
inline QString layout(const QString& name) { return layoutFolder() + "/" + name; }

struct Fixture {
    // Must stay declared before db: the path for opening the database comes from env, and members
    // are destroyed in reverse, so this reference to the database is released before env goes.
    testing_support::TestEnv env;
    std::shared_ptr<data::Database> db = data::Database::open(env.dbPath());
    qint64 adams = 0, obrien = 0, baker = 0, invoice1 = 0, invoice2 = 0;

    Fixture()
    {
        data::Database& d = *db;
        insert(d, "Options", {{"Name", "Clearline Transcription"}, {"Street", "40 Harbor View Road"}, {"City", "Portland"},
                              {"State", "ME"}, {"Postal Code", "04101"}, {"Phone", "(207) 555-0147"},
                              {"e-mail", "office@clearline.example"}, {"Web Site", "www.clearline.example"}});
        // These figures agree with the payments below: the last payment is the 500 of 2024-03-15,
        // and the balance is the 1234.56 that stands after invoice 2024-0001. Change them
        // together.
        adams = insert(d, "Clients", {{"Client Name", "Adams Medical Group"}, {"Street", "1200 Congress Street, Suite 4"},
                                      {"City", "Portland"}, {"State", "ME"}, {"Postal Code", "04102"},
                                      {"Phone", "(207) 555-0110"}, {"Fax", "(207) 555-0111"}, {"e-mail", "billing@adamsmed.example"},
                                      {"Balance", money("1234.56")}, {"Last Payment Date", "2024-03-15"},
                                      {"Last Payment Amount", money("500")}, {"Gross Cost", money("0.15")},
                                      {"Character Cost", money("0.12")}, {"Hourly Cost", money("32.5")},
                                      {"Billing Method", "Gross"}, {"Blank Lines", 1}, {"Blank Spaces", 0},
                                      {"CharactersPerLine", 65}, {"FontBold", 1}, {"FontItalic", 1}, {"FontUnderline", 0},
                                      {"FontValue", 2}, {"FootNote", 1}, {"HeadFooter", 0}});
        obrien = insert(d, "Clients", {{"Client Name", "O'Brien & Sons Legal"}, {"Street", "77 Exchange Street"},
                                       {"City", "Bangor"}, {"State", "ME"}, {"Postal Code", "04401"},
                                       {"Phone", "(207) 555-0199"}, {"e-mail", "accounts@obrien.example"},
                                       {"Balance", money("0")}, {"Gross Cost", money("0.18")},
                                       {"Character Cost", money("0.14")}, {"Hourly Cost", money("40")},
                                       {"Billing Method", "Character"}, {"Blank Lines", 0}, {"Blank Spaces", 1},
                                       {"CharactersPerLine", 60}});
        // A client with no invoice or payment, with street, phone and e-mail not given, and with a
        // balance below zero, so that reports on clients meet a sparse row and a minus sign.
        baker = insert(d, "Clients", {{"Client Name", "Baker Family Clinic"}, {"City", "Augusta"}, {"State", "ME"},
                                      {"Postal Code", "04330"}, {"Balance", money("-25.5")}, {"Hourly Cost", money("28")},
                                      {"Billing Method", "Hourly"}});
        // An invoice row carries its own copy of the sender's details; the values repeat those put
        // in Options above.
        const QList<QPair<QString, QVariant>> me = {
            {"My Name", "Clearline Transcription"}, {"My Street", "40 Harbor View Road"}, {"My City", "Portland"},
            {"My State", "ME"}, {"My Postal Code", "04101"}, {"My Phone", "(207) 555-0147"},
            {"My e-mail", "office@clearline.example"}, {"My Web Site", "www.clearline.example"}};
        auto inv = [&](const char* number, const char* date, qint64 client, const char* name, const char* street,
                       const char* city, const char* prev, const char* pay, const char* sub, const char* tax,
                       const char* cur, const char* comment) {
            QList<QPair<QString, QVariant>> v = {
                {"Invoice Number", number}, {"Invoice Date", date}, {"Client Index", client}, {"Client Name", name},
                {"Street", street}, {"City", city}, {"State", "ME"}, {"Postal Code", "04102"},
                {"e-mail", "billing@adamsmed.example"}, {"Previous Balance", money(prev)}, {"Payment", money(pay)},
                {"SubTotal", money(sub)}, {"Tax", money(tax)}, {"Current Balance", money(cur)}, {"Comment", comment}};
            v << me;
            return insert(d, "Invoices", v);
        };
        // The amounts add up: 734.56 before, less 500 paid, plus 1000 subtotal and 0 tax, is
        // 1234.56. The subtotal is the sum of the three items below, 360 + 300 + 340.
        invoice1 = inv("2024-0001", "2024-04-02", adams, "Adams Medical Group", "1200 Congress Street, Suite 4", "Portland",
                       "734.56", "500", "1000", "0", "1234.56",
                       "Thank you. Dictation of March 28 to April 1; please call about the two unclear passages marked in "
                       "the documents.");
        // The tax is 5 percent of 87.3, which is 4.365 and is stored as 4.37; 87.3 + 4.37 gives
        // the 91.67 due.
        invoice2 = inv("2024-0002", "2024-04-09", obrien, "O'Brien & Sons Legal", "77 Exchange Street", "Bangor", "0", "0",
                       "87.3", "4.37", "91.67", "");
        auto item = [&](qint64 invoice, qint64 client, const char* name, const char* id, const char* desc,
                        const char* price, double tax, const char* total, const char* date) {
            insert(d, "InvoiceItems", {{"Invoice Index", invoice}, {"Client Index", client}, {"Client Name", name},
                                       {"Item ID", id}, {"Item Description", desc}, {"Unit Price", money(price)},
                                       {"Tx%", tax}, {"Total Cost", money(total)}, {"Date", date}});
        };
        item(invoice1, adams, "Adams Medical Group", "DOC-101", "Consultation notes, Dr. Hale (2,400 lines)", "0.15", 0, "360", "2024-03-28");
        item(invoice1, adams, "Adams Medical Group", "DOC-102", "Operative report, knee arthroscopy (2,000 lines)", "0.15", 0, "300", "2024-03-29");
        item(invoice1, adams, "Adams Medical Group", "DOC-103", "Discharge summaries, ward 3 (2,266.67 lines)", "0.15", 0, "340", "2024-04-01");
        item(invoice2, obrien, "O'Brien & Sons Legal", "LGL-7", "Deposition transcript, Harmon v. Coastal Freight", "0.14", 5, "87.3", "2024-04-08");
        // An invoice of last year moved to the archive, with its items.
        const qint64 archivedInvoice = insert(
            d, "InvoicesArchive",
            {{"Invoice Number", "2023-0107"}, {"Invoice Date", "2023-11-30"}, {"Client Index", adams},
             {"Client Name", "Adams Medical Group"}, {"Previous Balance", money("120")}, {"Payment", money("120")},
             {"SubTotal", money("412.5")}, {"Tax", money("0")}, {"Current Balance", money("412.5")}});
        // The two items make up the archived subtotal: 1,500 lines at 0.15 is 225, 1,250 lines is
        // 187.5, together 412.5. Naming std::tuple gives both entries one type, which a braced
        // list in a range-for needs.
        for (const auto& [id, desc, price, total] :
             {std::tuple{"DOC-77", "Clinic letters, November (1,500 lines)", "0.15", "225"},
              std::tuple{"DOC-78", "Radiology reports, November (1,250 lines)", "0.15", "187.5"}})
            insert(d, "InvoiceItemsArchive", {{"Invoice Index", archivedInvoice}, {"Client Index", adams},
                                              {"Client Name", "Adams Medical Group"}, {"Item ID", id},
                                              {"Item Description", desc}, {"Unit Price", money(price)}, {"Tx%", 0},
                                              {"Total Cost", money(total)}, {"Date", "2023-11-29"}});
        auto pay = [&](qint64 client, const char* name, const char* number, qint64 invoice, const char* date,
                       const char* amount, const char* balance, const char* comment) {
            insert(d, "Payments", {{"Client Index", client}, {"Client Name", name}, {"Invoice Number", number},
                                   {"Invoice Index", invoice}, {"Date", date}, {"Payment", money(amount)},
                                   {"Balance", money(balance)}, {"Comments", comment}});
        };
        // The balances run on from row to row: 734.56, less 500 is 234.56, plus the 1000 of the
        // invoice is 1234.56. The opening row has invoice index 0 because it belongs to no
        // invoice, and rows that record an invoice carry a payment of 0.
        pay(adams, "Adams Medical Group", "2024-0000", 0, "2024-02-20", "0", "734.56", "Opening balance");
        pay(adams, "Adams Medical Group", "2024-0001", invoice1, "2024-03-15", "500", "234.56", "Cheque 5521");
        pay(adams, "Adams Medical Group", "2024-0001", invoice1, "2024-04-02", "0", "1234.56", "Invoice 2024-0001");
        pay(obrien, "O'Brien & Sons Legal", "2024-0002", invoice2, "2024-04-09", "0", "91.67", "Invoice 2024-0002");
        // Payments moved to the archive keep their client link.
        auto archived = [&](qint64 client, const char* name, const char* number, const char* date, const char* amount,
                            const char* balance, const char* comment) {
            insert(d, "PaymentsArchive", {{"Client Index", client}, {"Client Name", name}, {"Invoice Number", number},
                                          {"Date", date}, {"Payment", money(amount)}, {"Balance", money(balance)},
                                          {"Comments", comment}});
        };
        archived(adams, "Adams Medical Group", "2023-0117", "2023-11-30", "1250", "0", "Cheque 4410");
        archived(obrien, "O'Brien & Sons Legal", "", "2023-12-18", "87.5", "-12.5", "");
    }

    // Sets the layout, the selection and the print date; a caller that wants a file or a preview
    // window sets the destination on its copy.
    reports::ReportRequest request(const QString& layoutName, const QString& selection = {}) const
    {
        reports::ReportRequest r;
        r.reportFile = layout(layoutName);
        r.selectionFormula = selection;
        // A fixed day, so that a printed date does not change from one run to the next and exports
        // can be compared with kept hashes.
        r.printDate = QDate(2024, 4, 15);
        return r;
    }
};

// Many rows for long reports: expenditures over several categories,
// invoices each with a few items, payments of the three clients.
inline void fill(Fixture& f, int rows)
{
    data::Database& d = *f.db;
    // One transaction around the loop spares a separate commit for each insert, which would make
    // hundreds of rows slow.
    d.execute("BEGIN");
    const char* categories[] = {"Travel", "Postage", "Supplies"};
    // With 250 rows this adds 250 expenditures, 63 invoices with 189 items, and 250 payments; with
    // 0 it adds nothing.
    for (int i = 0; i < rows; ++i) {
        // The remainders spread the rows over three categories, 300 days and 97 costs. Row 100
        // falls in "Postage" and costs 3.2575; the four decimals show up a total that was rounded
        // to cents on the way.
        insert(d, "Expenditures", {{"Category", categories[i % 3]}, {"Date", QDate(2024, 1, 1).addDays(i % 300)},
                                   {"Description", QString("Item %1 for the records office").arg(i)},
                                   {"Cost", money(QByteArray::number(i % 97) + ".2575")}, {"Account", "Checking"}});
        if (i % 4 == 0) {
            // The counter is padded to five digits, so row 8 becomes "2025-00008" and the numbers
            // sort as text in the order they were made.
            const qint64 inv = insert(d, "Invoices", {{"Invoice Number", QString("2025-%1").arg(i, 5, 10, QChar('0'))},
                                                      {"Invoice Date", "2025-02-03"}, {"Client Index", f.adams},
                                                      {"Client Name", "Adams Medical Group"},
                                                      {"SubTotal", money("30")}, {"Current Balance", money("30")}});
            // Three items of 10 match the invoice's subtotal of 30; keep the two in step when
            // changing either.
            for (int k = 0; k < 3; ++k)
                insert(d, "InvoiceItems", {{"Invoice Index", inv}, {"Client Index", f.adams},
                                           {"Item ID", QString("D-%1-%2").arg(i).arg(k)}, {"Item Description", "Letters"},
                                           {"Unit Price", money("10")}, {"Total Cost", money("10")}});
        }
        // Odd rows go to Adams and even rows to O'Brien. The id and the name are chosen by the
        // same test and must stay so, or a payment would show one client's name under another's
        // link.
        insert(d, "Payments", {{"Client Index", i % 2 ? f.adams : f.obrien},
                               {"Client Name", i % 2 ? "Adams Medical Group" : "O'Brien & Sons Legal"},
                               {"Invoice Number", "2024-0001"}, {"Date", QDate(2024, 5, 1).addDays(i % 200)},
                               {"Payment", money("12.5")}, {"Balance", money("100")}});
    }
    d.execute("COMMIT");
}

// A printer that prints into a PDF file.
inline std::unique_ptr<QPrinter> pdfPrinter(const QString& path)
{
    auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
    // Set explicitly, so the output is PDF whatever suffix the path has.
    p->setOutputFormat(QPrinter::PdfFormat);
    p->setOutputFileName(path);
    return p;
}

// A 300 x 150 pixel test logo: a blue disc and a bar.
inline QImage testLogo()
{
    QImage img(300, 150, QImage::Format_ARGB32);
    // A new QImage has undefined pixels; without this fill the area around the shapes would hold
    // chance values and differ between runs.
    img.fill(Qt::transparent);
    QPainter p(&img);
    // Smoothing gives the disc's edge part-transparent pixels, so the logo also tests how a
    // picture's alpha is carried through an export.
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor("#1f3a5f"));
    // Without an outline the shapes keep to their rectangles: the disc spans 10 to 140 across and
    // the bar 150 to 290, both centred on height 75.
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRectF(10, 10, 130, 130));
    p.setBrush(QColor("#7fa7d9"));
    p.drawRect(QRectF(150, 55, 140, 40));
    return img;
}

} // namespace reports_test
