#pragma once
// Every message box, question, input box and file dialog goes through here:
// in the program it shows the Qt dialog, in tests a script answers and
// records what was shown, so no test ever blocks on a modal window.
#include <QString>
#include <QStringList>
#include <deque>
#include <optional>
#include <vector>

class QWidget;

namespace ui {

enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel };
enum class Icon { None, Information, Warning, Critical, Question };
enum class Answer { Ok, Cancel, Yes, No, Retry };

inline const QString kTitle = "Dictalyne";
// A window's property: it is up only while something passes (a wait), so no
// box is made its child.
inline constexpr char kPassingWindow[] = "dictalynePassingWindow";
inline const QString kErrorTitle = "Dictalyne Error Message";

struct Message {
    QString text;
    QString title = kTitle;
    Buttons buttons = Buttons::Ok;
    Icon icon = Icon::None;
    std::optional<Answer> defaultAnswer;
};

class Prompt {
public:
    virtual ~Prompt() = default;
    virtual Answer message(const Message& m) = 0;
    // nullopt when cancelled.
    virtual std::optional<QString> input(const QString& prompt, const QString& title, const QString& defaultText) = 0;
    // Empty when cancelled.
    virtual QString openFile(const QString& title, const QString& dir, const QString& filter) = 0;
    virtual QString saveFile(const QString& title, const QString& path, const QString& filter) = 0;
    virtual QString chooseFolder(const QString& title, const QString& dir) = 0;

    // Conveniences for the common boxes.
    void info(const QString& text, const QString& title = kTitle) { message({text, title, Buttons::Ok, Icon::None, {}}); }
    void error(const QString& text, const QString& title = kErrorTitle) { message({text, title, Buttons::Ok, Icon::None, {}}); }
    // Yes/No with a warning icon and No as the default: every destructive question.
    bool confirm(const QString& text, const QString& title)
    {
        return message({text, title, Buttons::YesNo, Icon::Warning, Answer::No}) == Answer::Yes;
    }
};

class QtPrompt : public Prompt {
public:
    explicit QtPrompt(QWidget* parent = nullptr) : parent_(parent) {}
    void setParent(QWidget* p) { parent_ = p; }
    Answer message(const Message& m) override;
    std::optional<QString> input(const QString& prompt, const QString& title, const QString& defaultText) override;
    QString openFile(const QString& title, const QString& dir, const QString& filter) override;
    QString saveFile(const QString& title, const QString& path, const QString& filter) override;
    QString chooseFolder(const QString& title, const QString& dir) override;

    // The computer's name a window manager may add to a box's title, which
    // the box leaves room for: this computer's, unless a test gives another.
    static void setComputerNameInTitles(const QString& name);
    // How long a box just come up leaves keys unread (half a second): a
    // test that types on into a box sets a time no slow machine can reach.
    static void setKeysUnreadFor(qint64 ms);

private:
    QWidget* parent_;
};

// For while no one may be asked (the desktop ending the session without
// leave to interact): no box is shown; each takes the answer that does least,
// its own default where it has one, else Cancel, else No. What a box would
// have said goes to the log.
class UnaskedPrompt : public Prompt {
public:
    Answer message(const Message& m) override;
    std::optional<QString> input(const QString& prompt, const QString& title, const QString& defaultText) override;
    QString openFile(const QString& title, const QString& dir, const QString& filter) override;
    QString saveFile(const QString& title, const QString& path, const QString& filter) override;
    QString chooseFolder(const QString& title, const QString& dir) override;
};

// Answers from a script and keeps what was shown.
class ScriptedPrompt : public Prompt {
public:
    struct Shown {
        QString kind;     // "message", "input", "open", "save", "folder"
        QString text;
        QString title;
        Buttons buttons = Buttons::Ok;
        // The button Enter presses, and the answer a box given no leave to
        // ask takes: a question that would write over someone's work must
        // not default to doing it.
        std::optional<Answer> defaultAnswer;
    };
    std::vector<Shown> shown;
    std::deque<Answer> answers;           // next answers to messages; default: the box's default, else Ok/Yes
    std::deque<std::optional<QString>> inputs;
    std::deque<QString> files;            // next paths for open/save/folder

    Answer message(const Message& m) override;
    std::optional<QString> input(const QString& prompt, const QString& title, const QString& defaultText) override;
    QString openFile(const QString& title, const QString& dir, const QString& filter) override;
    QString saveFile(const QString& title, const QString& path, const QString& filter) override;
    QString chooseFolder(const QString& title, const QString& dir) override;

    QStringList texts() const;
    QString lastText() const { return shown.empty() ? QString() : shown.back().text; }
    QString lastTitle() const { return shown.empty() ? QString() : shown.back().title; }
    void clear() { shown.clear(); }

protected:
    // What a user's box does while it is up, before it is answered.
    static void upAsABox();
};

} // namespace ui
