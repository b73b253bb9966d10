// The theme is built into the test programs, not loaded from a folder of plugins.
#define QT_STATICPLUGIN
#include "support/DesktopKeys.h"

#include <QFont>
#include <QPalette>
#include <QtPlugin>
#include <memory>
#include <private/qguiapplication_p.h>
#include <qpa/qplatformintegration.h>
#include <qpa/qplatformthemeplugin.h>

namespace testing_support {

namespace {

const char* const kThemeKey = "dictalyne-test-desktop";

QPlatformTheme::KeyboardSchemes inForce = QPlatformTheme::GnomeKeyboardScheme;

} // namespace

// The platform's own theme, but for the key scheme, which is the one in force here.
class DesktopTheme : public QPlatformTheme {
public:
    DesktopTheme()
    {
        // The platform's own theme, as the application would have made it without this one.
        if (QPlatformIntegration* platform = QGuiApplicationPrivate::platformIntegration())
            for (const QString& name : platform->themeNames())
                if (own_.reset(platform->createPlatformTheme(name)); own_) break;
    }
    QVariant themeHint(ThemeHint hint) const override
    {
        if (hint == KeyboardScheme) return int(inForce);
        return own_ ? own_->themeHint(hint) : QPlatformTheme::themeHint(hint);
    }
    const QPalette* palette(Palette type) const override
    {
        return own_ ? own_->palette(type) : QPlatformTheme::palette(type);
    }
    const QFont* font(Font type) const override { return own_ ? own_->font(type) : QPlatformTheme::font(type); }
    static bool named(const QString& key) { return key.compare(kThemeKey, Qt::CaseInsensitive) == 0; }

private:
    std::unique_ptr<QPlatformTheme> own_;
};

void useDesktopKeys() { qputenv("QT_QPA_PLATFORMTHEME", kThemeKey); }

const std::vector<KeyScheme>& desktopKeySchemes()
{
    static const std::vector<KeyScheme> schemes = {
        {"GNOME", QPlatformTheme::GnomeKeyboardScheme},
        {"KDE", QPlatformTheme::KdeKeyboardScheme},
        {"another Linux desktop (X11)", QPlatformTheme::X11KeyboardScheme},
        {"Windows", QPlatformTheme::WindowsKeyboardScheme},
    };
    return schemes;
}

KeySchemeScope::KeySchemeScope(QPlatformTheme::KeyboardSchemes scheme) : before_(inForce) { inForce = scheme; }

KeySchemeScope::~KeySchemeScope() { inForce = before_; }

} // namespace testing_support

// Qt finds the theme by its key, named in QT_QPA_PLATFORMTHEME.
class DesktopThemePlugin : public QPlatformThemePlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QPlatformThemeFactoryInterface_iid FILE "desktop_keys.json")

public:
    QPlatformTheme* create(const QString& key, const QStringList&) override
    {
        return testing_support::DesktopTheme::named(key) ? new testing_support::DesktopTheme : nullptr;
    }
};

Q_IMPORT_PLUGIN(DesktopThemePlugin)

#include "DesktopKeys.moc"
