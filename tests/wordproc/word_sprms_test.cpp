// Paragraph properties the Word reader takes from the file itself, on
// property lists built by hand.
#include "platform/wordproc/WordSprms.h"

#include <gtest/gtest.h>

using namespace wordproc;

namespace {

// A sprm with its operand, little-endian.
QByteArray sprm(quint16 code, std::initializer_list<int> operand)
{
    QByteArray b;
    b.append(char(code & 0xFF)).append(char(code >> 8));
    for (int v : operand)
        b.append(char(v));
    return b;
}

QByteArray innerRowEnd()
{
    return sprm(0x2416, {1}) + sprm(0x6649, {2, 0, 0, 0}) + sprm(0x244B, {1}) + sprm(0x244C, {1})
           + sprm(0x9602, {108, 0});
}

IndentFix read(const QByteArray &grpprl, const QByteArray &dataStream)
{
    IndentFix fx;
    readParagraphSprms(reinterpret_cast<const std::uint8_t *>(grpprl.constData()), int(grpprl.size()), fx,
                       [&](quint32 offset, int length) { return dataStream.mid(qsizetype(offset), length); });
    return fx;
}

// A row end of a nested table whose properties sit in the data stream is
// still known as one, so it is not counted as a paragraph.
TEST(WordSprms, PropertiesHeldInTheDataStreamAreRead)
{
    const QByteArray list = innerRowEnd();
    QByteArray data(300, '\0');
    data.append(char(list.size() & 0xFF)).append(char(list.size() >> 8)).append(list);
    struct Case {
        const char *what;
        QByteArray grpprl;
        bool rowEnd;
    };
    const std::vector<Case> cases = {
        {"in the page", innerRowEnd(), true},
        {"in the data stream", sprm(0x6646, {44, 1, 0, 0}), true},        // offset 300
        {"offset past the data stream", sprm(0x6646, {0, 16, 0, 0}), false},
        {"offset into the padding", sprm(0x6646, {0, 0, 0, 0}), false},    // a length of 0
    };
    for (const Case &c : cases) {
        const IndentFix fx = read(c.grpprl, data);
        EXPECT_EQ(fx.innerRowEnd, c.rowEnd) << c.what;
        EXPECT_EQ(fx.depth, c.rowEnd ? 2 : 0) << c.what;
        EXPECT_EQ(fx.gapHalf, c.rowEnd ? 108 : -1) << c.what;
        EXPECT_EQ(fx.any(), c.rowEnd) << c.what;
    }
}

// A length running past the end of the data stream reads what is there.
TEST(WordSprms, ATruncatedListInTheDataStreamReadsWhatIsThere)
{
    const QByteArray list = innerRowEnd();
    QByteArray data;
    data.append(char(0xFF)).append(char(0x7F)).append(list.left(list.size() - 4));
    const IndentFix fx = read(sprm(0x6646, {0, 0, 0, 0}), data);
    EXPECT_TRUE(fx.innerRowEnd);
    EXPECT_EQ(fx.gapHalf, -1);      // cut off
}

} // namespace
