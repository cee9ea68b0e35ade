#pragma once
// The Huffman coder and its packed-file format ("HE3" packed, "HE0" stored):
// the format of the company template and of every backup file.

#include <QByteArray>
#include <QIODevice>
#include <QObject>
#include <QString>

class clsHuffman : public QObject {
    Q_OBJECT
public:
    explicit clsHuffman(QObject* parent = nullptr);

    // Packs SourceFile into DestFile. Reports its success and failures itself
    // in message boxes and never throws. Returns true on success.
    bool EncodeFile(const QString& SourceFile, const QString& DestFile);
    // Unpacks SourceFile into DestFile, the final file the caller names (for a
    // company: its folder + "/Quillary12.db"). The result is written to a
    // temporary file beside DestFile that replaces DestFile only when complete.
    // Throws ProgramError (or a file error) and leaves DestFile untouched on
    // failure.
    void DecodeFile(const QString& SourceFile, const QString& DestFile);

    // Packs the file into Out, reading it twice a batch of pieces at a time
    // (never whole) and coding the pieces on several threads; Out receives
    // exactly what EncodeByte gives for the file's bytes. Throws ProgramError
    // (nothing is shown); the caller discards Out on a failure.
    void PackFile(const QString& SourceFile, QIODevice& Out);
    // Unpacks the packed file into Out a window at a time, decoding on several
    // threads; the checksum is tested at the end, so on any failure (thrown as
    // DecodeByte throws) the caller discards what Out received. Out is written
    // by a thread of the call's own (one window while the next is decoded):
    // a file or buffer, touched by nobody else until the call returns.
    // Only the first PackedLength bytes of the file are read when it is given
    // (what follows them is not packed data). Returns where the packed data
    // ends: the stored form runs to the end of what is read, the packed form
    // ends with the byte holding the last code bit of the unpacked length.
    qint64 UnpackFile(const QString& SourceFile, QIODevice& Out, qint64 PackedLength = -1);

    // The packed / unpacked form of the bytes. Throw ProgramError on bad input.
    QByteArray EncodeByte(const QByteArray& bytes);
    QByteArray DecodeByte(const QByteArray& bytes);
    // Text forms, over the text's UTF-8 bytes (the byte length is used).
    QString EncodeString(const QString& text);
    QString DecodeString(const QString& text);

signals:
    // Percentage 1..100, raised only when it changes within one call.
    void Progress(int Procent);

private:
    // Raises Progress with Procent unless it equals Last, the last value
    // raised in the same call (0 at the start of a call).
    void RaiseProgress(int& Last, int Procent);
};
