// The README tells how to run every measuring program the build makes: each
// program of the bench folder is named there, so none is left for a reader to
// find by chance.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

TEST(MeasuringPrograms, TheReadmeNamesEveryOne)
{
    const QString source = DICTALYNE_SOURCE_DIR;
    QFile readme(source + "/README.md");
    ASSERT_TRUE(readme.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(readme.readAll());
    const QFileInfoList programs = QDir(source + "/bench").entryInfoList({"*.cpp"}, QDir::Files, QDir::Name);
    ASSERT_FALSE(programs.isEmpty());
    for (const QFileInfo& program : programs) {
        // Named as a word of its own: bench_lists does not stand for bench_list.
        const QRegularExpression named("(^|[^A-Za-z0-9_-])" + QRegularExpression::escape(program.baseName()) +
                                       "($|[^A-Za-z0-9_-])");
        EXPECT_TRUE(text.contains(named)) << program.baseName().toStdString();
    }
}

} // namespace
