#include "output/LogoFit.h"

#include "data/Settings.h"

#include <QFileInfo>
#include <cmath>

namespace output {

namespace {
constexpr int kSquare = 1440;

// A size as a whole number: halves go to the even neighbour.
qint32 whole(double v) { return qint32(std::nearbyint(v)); }
}

LogoSize fitLogo(double naturalWidth, double naturalHeight)
{
    double width = naturalWidth;
    double height = naturalHeight;

    // A small logo is enlarged once only, in single precision; the reduction
    // below brings back a side that this pushes past the square.
    if (width < kSquare && height < kSquare) {
        width = double(float(width) * 1.25f);
        height = double(float(height) * 1.25f);
    }

    // The height first; the width test then sees the width this produced.
    if (height > kSquare) {
        const qint32 h = whole(height);
        const qint32 w = whole(width);
        height = kSquare;
        width = (qint64(w) * kSquare) / h;
    }
    if (width > kSquare) {
        const qint32 h = whole(height);
        const qint32 w = whole(width);
        width = kSquare;
        height = (qint64(h) * kSquare) / w;
    }
    return {whole(width), whole(height)};
}

void naturalTwips(const QImage& image, double* width, double* height)
{
    // Measured as the screen shows it: 15 twips a pixel.
    *width = image.width() * 15.0;
    *height = image.height() * 15.0;
}

InvoiceLogo::InvoiceLogo(const data::SettingsStore& settings, QString programFolder)
    : settings_(settings), logoFolder_(std::move(programFolder) + "/Logo")
{
}

QString InvoiceLogo::logoPath() const { return logoFolder_ + "/" + logoFileName_; }

void InvoiceLogo::SizeLogo()
{
    logoFileName_ = data::GetWindowSetting(settings_, "Logo", "");
    // Whatever happens below, the picture shows only the logo the setting
    // names now, never one left from an earlier preview.
    image_ = QImage();
    if (logoFileName_.isEmpty()) return;
    if (!QFileInfo(logoPath()).isFile()) return;

    QImage image(logoPath());
    if (image.isNull()) return;

    double width = 0, height = 0;
    naturalTwips(image, &width, &height);
    fitted_ = fitLogo(width, height);
    image_ = image;
}

} // namespace output
