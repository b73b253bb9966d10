#pragma once
// Enter on a focused button presses it, on every window of the program, as
// Space does. Qt presses a button on Enter only inside dialogs; users of a
// business program press Enter on the button they have tabbed to wherever
// it stands.
//
// The Alt letters of the record screens are routed here too (AltLetters):
// which letter acts in which situation is decided without a screen.
#include <QList>
#include <QObject>
#include <functional>
#include <optional>
#include <vector>

namespace app {

class ButtonKeys : public QObject {
public:
    // Installs the one filter on the application; later calls do nothing.
    static void install();
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    using QObject::QObject;
};

// When an Alt letter of a record screen acts.
enum class AltWhen { Always, Browsing, BrowsingWithRows, Editing };

struct AltLetter {
    int key;
    AltWhen when;
    std::function<void()> run;
};

// The Alt letters one record screen takes, and whether one acts now. The
// common letters act alike on every record screen: A Add and C Close while
// browsing; D Delete, T Print, V Previous and X Next while browsing a table
// with rows; N Cancel and S Save while not browsing; G the list and H help
// always. A screen's own letter replaces a common one it shares.
class AltLetters {
public:
    // When a common letter acts (none: the letter is no common one).
    static std::optional<AltWhen> commonWhen(int key);
    // The screen's `own` letters, then each of `common` that none of them
    // replaces, run by `commonRun(key)`.
    void take(const QList<int>& common, std::vector<AltLetter> own,
              const std::function<std::function<void()>(int)>& commonRun);
    // Whether the letter acts now; a letter that does not goes on to the menu bar.
    bool acts(int key, bool browsing, bool hasRows) const;
    // The letter taken for `key` (none: not taken).
    const AltLetter* find(int key) const;

private:
    std::vector<AltLetter> letters_;
};

} // namespace app
