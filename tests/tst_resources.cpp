#include "app/fontsubstitutes.h"
#include "data/alldata.h"

#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QIcon>
#include <QImage>
#include <QPainterPath>
#include <QPixmap>
#include <QRawFont>
#include <QTranslator>
#include <QtTest>

namespace {

const char *const iconFontPath = ":/form/form/iconfont.ttf";

// Share of pixels that are nearly opaque: a drawing that went wrong is often
// blank or a solid block.
double opaqueShare(const QImage &image)
{
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    int opaque = 0;
    for (int y = 0; y < argb.height(); ++y)
        for (int x = 0; x < argb.width(); ++x)
            if (qAlpha(argb.pixel(x, y)) > 200)
                ++opaque;
    return double(opaque) / (argb.width() * argb.height());
}

} // namespace

class TestResources : public QObject
{
    Q_OBJECT

private slots:
    void images_data();
    void images();
    void titleBarIcons_data();
    void titleBarIcons();
    void logoIcon();
    void iconFontGlyphs();
    void initAllDataSetsIconFont();
    void catalogues();
    void fontSubstitutes_data();
    void fontSubstitutes();
};

// Each image must be at least as large as where it is shown, so it is only
// ever scaled down, and must show something without filling its whole box
// (round and rounded images have transparent corners).
void TestResources::images_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QSize>("shownAt");
    QTest::addColumn<double>("minOpaque");
    QTest::addColumn<double>("maxOpaque");

    QTest::newRow("link off") << ":/Image/img/off.png" << QSize(50, 50) << 0.5 << 0.9;
    QTest::newRow("link on") << ":/Image/img/on.png" << QSize(50, 50) << 0.5 << 0.9;
    QTest::newRow("warning") << ":/Image/img/error1.png" << QSize(41, 41) << 0.3 << 0.7;
    QTest::newRow("completion") << ":/Image/img/devices1.png" << QSize(41, 41) << 0.5 << 0.9;
    QTest::newRow("handle idle") << ":/Image/img/false.png" << QSize(26, 12) << 0.7 << 0.99;
    QTest::newRow("handle active") << ":/Image/img/true.png" << QSize(26, 12) << 0.7 << 0.99;
    QTest::newRow("minimise") << ":/Image/img/white_min.png" << QSize(20, 15) << 0.02 << 0.2;
    QTest::newRow("maximise") << ":/Image/img/white_max.png" << QSize(20, 15) << 0.05 << 0.3;
    QTest::newRow("restore") << ":/Image/img/white_restore.png" << QSize(20, 15) << 0.05 << 0.3;
    QTest::newRow("close") << ":/Image/img/white_close.png" << QSize(20, 15) << 0.02 << 0.3;
}

void TestResources::images()
{
    QFETCH(QString, path);
    QFETCH(QSize, shownAt);
    QFETCH(double, minOpaque);
    QFETCH(double, maxOpaque);

    const QPixmap pixmap(path);
    QVERIFY2(!pixmap.isNull(), qPrintable(path));
    QVERIFY(pixmap.width() >= shownAt.width());
    QVERIFY(pixmap.height() >= shownAt.height());
    QVERIFY(pixmap.width() <= 4 * qMax(shownAt.width(), 64));
    QVERIFY(pixmap.hasAlphaChannel());

    const double share = opaqueShare(pixmap.toImage());
    QVERIFY2(share >= minOpaque && share <= maxOpaque,
             qPrintable(QStringLiteral("opaque share %1").arg(share)));
}

// The title bar shows these as icons of 20 x 15 on its dark buttons: drawn
// white, at that exact size, so no scaling blurs the 1 px strokes.
void TestResources::titleBarIcons_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("minimise") << ":/Image/img/white_min.png";
    QTest::newRow("maximise") << ":/Image/img/white_max.png";
    QTest::newRow("restore") << ":/Image/img/white_restore.png";
    QTest::newRow("close") << ":/Image/img/white_close.png";
}

void TestResources::titleBarIcons()
{
    QFETCH(QString, path);
    const QIcon icon(path);
    QVERIFY(!icon.isNull());
    QCOMPARE(icon.actualSize(QSize(20, 15)), QSize(20, 15));

    const QImage image = icon.pixmap(QSize(20, 15)).toImage().convertToFormat(QImage::Format_ARGB32);
    int sharp = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (qAlpha(pixel) == 0)
                continue;
            QCOMPARE(qRed(pixel), 255);
            QCOMPARE(qGreen(pixel), 255);
            QCOMPARE(qBlue(pixel), 255);
            if (qAlpha(pixel) == 255)
                ++sharp;
        }
    }
    QVERIFY(sharp >= 6);
}

// The logo is a multi-size icon: the title bar draws it in a 23 x 17 box and
// the window manager asks for 16 to 256 px.
void TestResources::logoIcon()
{
    const QIcon icon(QStringLiteral(":/Image/img/LogoIco.ico"));
    QVERIFY(!icon.isNull());
    const QList<QSize> sizes = icon.availableSizes();
    for (const QSize &wanted : {QSize(16, 16), QSize(24, 24), QSize(32, 32), QSize(48, 48), QSize(256, 256)})
        QVERIFY2(sizes.contains(wanted), qPrintable(QStringLiteral("no %1 px image").arg(wanted.width())));

    const QPixmap inTitleBar = icon.pixmap(QSize(23, 17));
    QCOMPARE(inTitleBar.size(), QSize(17, 17));
    const double share = opaqueShare(inTitleBar.toImage());
    QVERIFY(share > 0.7);
}

void TestResources::iconFontGlyphs()
{
    const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(iconFontPath));
    QVERIFY(id != -1);
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    QVERIFY(!families.isEmpty());
    const QString family = families.first();

    // The family must be found by name, or the buttons would fall back to
    // another font and show empty boxes.
    QFont font(family);
    font.setPixelSize(13);
    QCOMPARE(QFontInfo(font).family(), family);

    QFile file(QString::fromLatin1(iconFontPath));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QRawFont raw(file.readAll(), 16);
    QVERIFY(raw.isValid());
    QCOMPARE(raw.familyName(), family);

    for (const uint codePoint : {0xE54Bu, 0xE60Eu, 0xE614u, 0xE73Cu, 0xE67Bu}) {
        const QString what = QStringLiteral("U+%1").arg(codePoint, 4, 16, QLatin1Char('0')).toUpper();
        QVERIFY2(raw.supportsCharacter(codePoint), qPrintable(what));
        const QString text = QChar(ushort(codePoint));
        const QVector<quint32> glyphs = raw.glyphIndexesForString(text);
        QCOMPARE(glyphs.size(), 1);
        QVERIFY2(glyphs.first() != 0, qPrintable(what));

        // An outline that fills most of the em, sitting on the text's middle.
        const QRectF box = raw.pathForGlyph(glyphs.first()).boundingRect();
        QVERIFY2(box.width() >= 12 && box.height() >= 10, qPrintable(what));
        QVERIFY2(box.top() >= -raw.ascent() - 1 && box.bottom() <= raw.descent() + 1, qPrintable(what));
    }
}

void TestResources::initAllDataSetsIconFont()
{
    initAllData();
    QCOMPARE(iconFont.pointSize(), 10);
    QCOMPARE(iconFont.family(), QStringLiteral("wrenfield-icons"));
    QVERIFY(QFontMetrics(iconFont).inFont(QChar(0xE67B)));
}

// An empty catalogue installs without sending a language-change event, so
// the Chinese one must always hold at least one message.
void TestResources::catalogues()
{
    QTranslator chinese;
    QVERIFY(chinese.load(QStringLiteral(":/language/ch.qm")));
    QVERIFY(!chinese.isEmpty());
    QTranslator english;
    QVERIFY(english.load(QStringLiteral(":/language/en.qm")));
}

void TestResources::fontSubstitutes_data()
{
    QTest::addColumn<QString>("requested");
    QTest::addColumn<QStringList>("acceptable");
    const QStringList cjk = {QStringLiteral("WenQuanYi Micro Hei")};
    const QStringList latin = {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")};
    QTest::newRow("YaHei") << "Microsoft YaHei" << cjk;
    QTest::newRow("Yahei") << "Microsoft Yahei" << cjk;
    QTest::newRow("Chinese name") << QStringLiteral("微软雅黑") << cjk;
    QTest::newRow("Arial") << "Arial" << latin;
}

void TestResources::fontSubstitutes()
{
    QFETCH(QString, requested);
    QFETCH(QStringList, acceptable);
    installFontSubstitutes();
    const QString chosen = QFontInfo(QFont(requested, 10)).family();
    QVERIFY2(acceptable.contains(chosen), qPrintable(requested + QStringLiteral(" became ") + chosen));
}

QTEST_MAIN(TestResources)
#include "tst_resources.moc"
