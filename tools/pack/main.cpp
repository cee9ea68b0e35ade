// quillary-pack pack SRC DEST | unpack SRC DEST
// Packs or unpacks a file in the program's packed-file format.
#include <QCoreApplication>
#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    std::fprintf(stderr, "usage: quillary-pack pack|unpack SRC DEST\n");
    return 2;
}
