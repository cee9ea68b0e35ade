#include "app/StoredPictures.h"

#include <QBuffer>
#include <QtTest>

class tst_StoredPictures : public QObject {
    Q_OBJECT
private slots:
    // A picture loads from the field's bytes; anything else leaves the
    // target as it was and says so only by its result.
    void loadFromField_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("loaded");
        QImage img(12, 8, QImage::Format_RGB32);
        img.fill(Qt::red);
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        img.save(&buffer, "JPG");
        QTest::newRow("JPEG bytes") << QVariant(jpeg) << true;
        QTest::newRow("Null") << QVariant() << false;
        QTest::newRow("empty") << QVariant(QByteArray()) << false;
        QTest::newRow("no picture") << QVariant(QByteArray("not a picture")) << false;
    }
    void loadFromField()
    {
        QFETCH(QVariant, value);
        QFETCH(bool, loaded);
        QPixmap target(3, 3);
        target.fill(Qt::blue);
        QCOMPARE(LoadPictureFromField(target, value), loaded);
        QCOMPARE(target.size(), loaded ? QSize(12, 8) : QSize(3, 3));
    }
};

QTEST_MAIN(tst_StoredPictures)
#include "tst_storedpictures.moc"
