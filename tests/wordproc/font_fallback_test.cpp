// Which installed face lays out a font that is not installed, as the
// document's font table declares it.
#include "platform/wordproc/FontMetrics.h"


#include <gtest/gtest.h>

using namespace wordproc;

namespace {

struct Case {
    const char *name;
    const char *alternate;
    FontDeclaration::Kind kind;
    const char *family;
};

// A substitute of another class than the font's own is passed over for the
// class; the name's own hint comes before the class.
TEST(FontFallback, DeclaredFontsFallBackByNameThenClass)
{
    const Case cases[] = {
        {"Gill Sans Zq", "Times New Roman", FontDeclaration::Kind::Swiss, "Liberation Sans"},
        {"Zqx Book", "Times New Roman", FontDeclaration::Kind::Roman, "Liberation Serif"},
        {"TradeGothic Zq", "", FontDeclaration::Kind::Swiss, "Liberation Mono"},
        {"Zqy Grotesk", "", FontDeclaration::Kind::Swiss, "Liberation Sans"},
    };
    for (const Case &c : cases) {
        declareFonts({FontDeclaration{QString::fromLatin1(c.name), QString::fromLatin1(c.alternate), c.kind, false}});
        EXPECT_EQ(chooseFont(QString::fromLatin1(c.name)).family, QString::fromLatin1(c.family)) << c.name;
    }
}

} // namespace
