#pragma once
// The keys of the desktop the tests run on. What a key does in a box or a
// window (which key closes a screen, deletes a character, redoes an undo)
// is partly the desktop's: Qt asks the platform for its key scheme, and
// Qt's offscreen platform answers the Windows one, while a Linux desktop
// (GNOME, KDE, or any other on X11) answers its own, where Ctrl+F4 closes
// nothing and Ctrl+D deletes a character. Every test program therefore
// runs under a Linux desktop's scheme (GNOME's), so a key the program
// relies on that only the Windows scheme gives fails a test; a test about
// keys can try every desktop with `KeySchemeScope`. The rest of the
// platform (fonts, style) stays the offscreen platform's own.
#include <QString>
#include <qpa/qplatformtheme.h>
#include <vector>

namespace testing_support {

// Makes the application made next answer the scheme in force (GNOME's
// unless a `KeySchemeScope` says otherwise): called before it is made.
void useDesktopKeys();

struct KeyScheme {
    const char* desktop;
    QPlatformTheme::KeyboardSchemes scheme;
};

// The desktops users run the program on, each with its key scheme.
const std::vector<KeyScheme>& desktopKeySchemes();

// The key scheme in force until it ends: key sequences read meanwhile, and
// the frames of screens opened meanwhile, follow it.
class KeySchemeScope {
public:
    explicit KeySchemeScope(QPlatformTheme::KeyboardSchemes scheme);
    ~KeySchemeScope();
    KeySchemeScope(const KeySchemeScope&) = delete;
    KeySchemeScope& operator=(const KeySchemeScope&) = delete;

private:
    QPlatformTheme::KeyboardSchemes before_;
};

} // namespace testing_support
