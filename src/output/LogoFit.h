#pragma once
// The invoice logo: an image named by the setting Logo (group WindowSizing)
// that lies in the Logo folder of the program folder, fitted into a one-inch
// square (1440 by 1440 twips) on the invoice.
#include <QImage>
#include <QString>

namespace data {
class SettingsStore;
}

namespace output {

struct LogoSize {
    int width = 0;      // twips
    int height = 0;
    bool operator==(const LogoSize&) const = default;
};

// Fits a logo of the given natural size (twips) into the square: a logo under
// an inch on both sides is enlarged once by a quarter; then a side over 1440
// is brought down to 1440 keeping the shape, the height first, each division
// truncating.
LogoSize fitLogo(double naturalWidth, double naturalHeight);

// An image's natural size in twips, as the screen shows it (15 twips a pixel).
void naturalTwips(const QImage& image, double* width, double* height);

// The logo as the invoice reports print it. One instance serves both invoice
// previews and lives for the whole run: the fitted size is kept from the last
// logo measured, as the invoice sections have always used it.
class InvoiceLogo {
public:
    InvoiceLogo(const data::SettingsStore& settings, QString programFolder);

    // Reads the setting and measures the named logo. Leaves the fitted size
    // as it was when no logo is named, the file is missing or cannot be read.
    void SizeLogo();

    // What the logo picture of an invoice shows after a measure: the fitted
    // size (0 by 0 until a logo has been measured) and the image, which is
    // null when no logo is named or its file is missing or unreadable, so an
    // invoice never shows a logo that the settings no longer name.
    LogoSize fitted() const { return fitted_; }
    const QImage& image() const { return image_; }
    const QString& logoFileName() const { return logoFileName_; }
    QString logoPath() const;

private:
    const data::SettingsStore& settings_;
    QString logoFolder_;
    QString logoFileName_;
    LogoSize fitted_;   // gLogoWidth, gLogoHeight
    QImage image_;
};

} // namespace output
