// The Run Invoice tab's folder tree found by one letter, as any list is: each
// time the letter is typed the next folder whose name starts with it is
// chosen, from the one after the folder chosen now, and after the last the
// list starts again from its top.
#include "ui/FolderTree.h"
#include "support/TestEnv.h"

#include <QApplication>
#include <QDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Restores the program's typing pause when the test ends.
struct EveryKeyANewSearch {
    const int was = QApplication::keyboardInputInterval();
    // No pause is short enough to carry a letter on to the next: each key
    // typed starts a search of its own, as keys typed slowly do.
    EveryKeyANewSearch() { QApplication::setKeyboardInputInterval(0); }
    ~EveryKeyANewSearch() { QApplication::setKeyboardInputInterval(was); }
};

} // namespace

TEST(FolderTree, OneLetterTypedAgainMovesOnToTheNextFolderAndCyclesBack)
{
    testing_support::TestEnv env;
    const QString folder = env.folder() + "/Documents";
    for (const char* name : {"alpha", "apple", "beta"}) ASSERT_TRUE(QDir().mkpath(folder + "/" + name));
    EveryKeyANewSearch slowly;

    ui::FolderTree tree;
    tree.resize(300, 400);
    ASSERT_TRUE(tree.showFolder(folder + "/alpha"));
    tree.show();
    tree.setFocus();
    const auto chosen = [&] { return QDir(tree.currentPath()).dirName(); };
    ASSERT_EQ(chosen(), "alpha");

    // From alpha the letter goes on to apple, not staying where it is.
    QTest::keyClick(&tree, Qt::Key_A);
    EXPECT_EQ(chosen(), "apple");
    // Typed again it goes on past apple and, at the foot of the list, round
    // from its top: after as many keys as the list has lines, alpha again.
    int keys = 0;
    for (QModelIndex line = tree.model()->index(0, 0); line.isValid(); line = tree.indexBelow(line)) ++keys;
    bool backAtAlpha = false;
    for (int k = 0; k < keys && !backAtAlpha; ++k) {
        QTest::keyClick(&tree, Qt::Key_A);
        const QString name = tree.currentIndex().data().toString();
        ASSERT_TRUE(name.startsWith('a', Qt::CaseInsensitive)) << name.toStdString();
        backAtAlpha = tree.currentPath() == QDir(folder).filePath("alpha");
    }
    EXPECT_TRUE(backAtAlpha) << "the letter never came round to alpha again";

    // From beta, below both, it comes round to alpha first.
    ASSERT_TRUE(tree.showFolder(folder + "/beta"));
    for (int k = 0; k < keys; ++k) {
        QTest::keyClick(&tree, Qt::Key_A);
        if (QDir(tree.currentPath()).absolutePath().startsWith(folder + "/")) break;
    }
    EXPECT_EQ(tree.currentPath(), QDir(folder).filePath("alpha"));
}
