#pragma once
// A report run that cannot be made: the number says what failed, the text is
// fit to show the user.
#include "data/DbError.h"

#include <QString>
#include <stdexcept>

namespace reports {

namespace err {
constexpr int FileNotFound = 53;        // the layout file is missing
constexpr int PermissionDenied = 70;    // the layout or export file cannot be opened
constexpr int BadLayout = 20500;        // the layout file is not a valid layout
constexpr int BadFormula = 20501;       // selection formula malformed or names an unknown field
constexpr int BadSortField = 20502;     // sort field malformed or names an unknown field
constexpr int NoDatabase = 20503;       // the runner has no database
constexpr int DataFailure = 20504;      // the database refused the query
constexpr int ExportFailed = 20510;     // the export file cannot be written
constexpr int PrinterFailed = 20520;    // no printer, or the printer refused the job
constexpr int MailFailed = 20530;       // no mail interface, or it refused the message
constexpr int MailRefused = 20531;      // the message as written cannot go (an address, a header's text); the text is the cause alone
constexpr int NoReportFile = 20540;     // the run names no layout file
}

class ReportError : public data::NumberedError {
public:
    using data::NumberedError::NumberedError;
};

} // namespace reports
