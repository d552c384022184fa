// The two equaliser dialogs: their look and the one key that closes each.

#include "equaliser/microphoneeqdialog.h"
#include "equaliser/musiceqdialog.h"

#include <QPushButton>
#include <QtTest>

#include <memory>

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for the
// slot of the same name.
class TestEqDialogs : public QObject
{
    Q_OBJECT

private slots:
    void look();
    void keys_data();
    void keys();
};

void TestEqDialogs::look()
{
    MusicEQDialog music;
    MicrophoneEQDialog microphone;
    QCOMPARE(music.windowTitle(), QString("Music EQ"));
    QCOMPARE(microphone.windowTitle(), QString("Microphone EQ"));
    // Both buttons are looked up by the same object name, yet the test expects different texts:
    // the music dialog's button keeps "PushButton" while the microphone dialog's reads
    // "Microphone".
    QCOMPARE(music.findChild<QPushButton *>("pushButton")->text(), QString("PushButton"));
    QCOMPARE(microphone.findChild<QPushButton *>("pushButton")->text(), QString("Microphone"));
    for (QDialog *dialog : {static_cast<QDialog *>(&music), static_cast<QDialog *>(&microphone)}) {
        QCOMPARE(dialog->size(), QSize(320, 240));
        // The mask keeps only the window type and the close and minimise/maximise hints, so other
        // flags do not matter; what is left must be exactly a dialog with a close button and no
        // minimise or maximise buttons.
        QCOMPARE(dialog->windowFlags() & (Qt::WindowType_Mask | Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint),
                 Qt::Dialog | Qt::WindowCloseButtonHint);
    }
}

// Each row picks the dialog (true builds the music one, false the microphone one), a key with its
// modifiers, and whether that click is expected to hide the dialog.
void TestEqDialogs::keys_data()
{
    QTest::addColumn<bool>("music");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("closes");

    QTest::newRow("Ctrl+M closes the music dialog") << true << int(Qt::Key_M) << int(Qt::ControlModifier) << true;
    // Shift added to Ctrl+M is still expected to close the music dialog, while M with no modifier
    // is not.
    QTest::newRow("Ctrl+Shift+M too") << true << int(Qt::Key_M) << int(Qt::ControlModifier | Qt::ShiftModifier) << true;
    QTest::newRow("Ctrl+H leaves the music dialog") << true << int(Qt::Key_H) << int(Qt::ControlModifier) << false;
    QTest::newRow("M alone") << true << int(Qt::Key_M) << int(Qt::NoModifier) << false;
    // Escape is expected to leave both dialogs open, so neither may close on the usual dialog
    // Escape key.
    QTest::newRow("Escape leaves the music dialog") << true << int(Qt::Key_Escape) << int(Qt::NoModifier) << false;
    QTest::newRow("Ctrl+H closes the microphone dialog") << false << int(Qt::Key_H) << int(Qt::ControlModifier) << true;
    QTest::newRow("Ctrl+M leaves the microphone dialog") << false << int(Qt::Key_M) << int(Qt::ControlModifier) << false;
    QTest::newRow("Escape leaves the microphone dialog") << false << int(Qt::Key_Escape) << int(Qt::NoModifier) << false;
}

void TestEqDialogs::keys()
{
    QFETCH(bool, music);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, closes);

    std::unique_ptr<QDialog> dialog;
    if (music)
        dialog.reset(new MusicEQDialog);
    else
        dialog.reset(new MicrophoneEQDialog);
    dialog->show();
    // Waiting until the window is exposed keeps the key click from depending on how quickly it is
    // shown.
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    QTest::keyClick(dialog.get(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    // Closing is read as visibility: a dialog that closes on the key is hidden, and one that
    // ignores it stays visible.
    QCOMPARE(dialog->isVisible(), !closes);
}

QTEST_MAIN(TestEqDialogs)
#include "tst_eqdialogs.moc"
