#pragma once
// Reading .doc and .wpd files into the document model.
//
// The format is found from the file's content, never from its name: an OLE2
// compound file is read as a Word 97-2003 document (Word 6 and 95 ones are
// refused as unsupported), anything
// that the WordPerfect library recognises as WordPerfect (4.2 to X-series)
// as WordPerfect. Other content is refused.
//
// readDocument() reads a Word document in the calling process: the reader
// is our own (WordFile.h), every read of the file is checked against the end
// of what it reads and every loop is bounded by the file's size, so a damaged
// Word file is an error, never a crash or a hang. Everything else goes to
// the WordPerfect library, which is another's, behind a wall: one
// long-lived reader process hands back the serialized model, with a time
// limit. A crash, a hang, an encrypted, empty, damaged or unsupported file
// gives a DocumentError with a message for that one document; the caller
// never gets a partial or another document's model. A refusal of the
// library's is always the verdict of a reader that starts from the same
// memory for every document, and the shared reader is replaced after a
// refusal, so such a file's result does not depend on what was read before
// it, nor the next document's result on it (see Readers.cpp).
//
// A WordPerfect file is checked against its own header, index and text
// before the library reads it (WordPerfectStructure.h): a copy cut short is
// refused, and so is a file that merely passes the library's loose test for
// headerless documents.

#include "platform/wordproc/DocumentModel.h"

#include <QDeadlineTimer>
#include <QString>

#include <stdexcept>

namespace wordproc {

// What a document that is damaged beyond reading is refused with.
inline constexpr char kDamagedDocumentMessage[] = "The document is damaged and cannot be read.";

class DocumentError : public std::runtime_error {
public:
    explicit DocumentError(const QString &message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
};

enum class FileFormat { Unknown, Word, WordPerfect };

// The format of the file's content; throws DocumentError when the file
// cannot be read at all.
FileFormat detectFormat(const QString &path);
FileFormat detectFormat(const QByteArray &content);

// The whole file; throws DocumentError (missing, unreadable, empty).
QByteArray readWholeFile(const QString &path);

// In-process readers. They throw DocumentError for files they refuse.
DocumentModel readWordFile(const QString &path);
// A reading not finished by `deadline` is refused as taking too long.
DocumentModel readWordDocument(const QByteArray &content, QDeadlineTimer deadline = QDeadlineTimer(QDeadlineTimer::Forever));
// The same with only the file's header in `content` at first: the rest is
// loaded from `source` as it is read (see CompoundFile.h).
class ByteSource;
DocumentModel readWordDocument(const QByteArray &content, ByteSource *source, QDeadlineTimer deadline);
DocumentModel readWordPerfectFile(const QString &path);
DocumentModel readWordPerfectContent(const QByteArray &content);

// Reads the file, finds its format and reads the document: a Word document
// in this process, anything else in the reader process, which alone touches
// the file then. A reading that takes longer than `timeoutMs` is refused.
constexpr int kReadTimeoutMs = 10000;
// The memory a reader process may take beyond what it holds when it starts;
// a document that needs more is refused as damaged.
constexpr qint64 kReaderMemoryBytes = qint64(640) << 20;
// What a reading that ran out of time is refused with.
inline constexpr char kTooLongMessage[] = "Reading the document took too long; it is probably damaged.";
DocumentModel readDocument(const QString &path, int timeoutMs = kReadTimeoutMs);

// Starts reading the document that will be asked for next when it goes to
// the reader process, so that the process reads it while the caller lays out
// the current one (a Word document is read when it is asked for, from the
// file as it was opened here: it is not opened twice). The next
// readDocument() of the same path takes the result (errors included); a
// readDocument() of another such path first lets the reader finish and
// throws that answer away. Does nothing when a read ahead is already pending.
void readAhead(const QString &path);

} // namespace wordproc
