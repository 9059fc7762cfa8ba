// Build tool: writes a picture as a BMP, the form in which the program folder keeps its
// pictures.
#include <QImage>

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "uso: converte_bmp origem destino.bmp\n");
        return 2;
    }
    const QImage origem(QString::fromLocal8Bit(argv[1]));
    if (origem.isNull()) {
        std::fprintf(stderr, "converte_bmp: %s não é uma imagem legível\n", argv[1]);
        return 1;
    }
    if (!origem.convertToFormat(QImage::Format_ARGB32).save(QString::fromLocal8Bit(argv[2]), "BMP")) {
        std::fprintf(stderr, "converte_bmp: não foi possível gravar %s\n", argv[2]);
        return 1;
    }
    return 0;
}
