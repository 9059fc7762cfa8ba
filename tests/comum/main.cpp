#include "AplicacaoGrelhix.h"
#include "Fontes.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace teste {
void instalaOuvinte();
}

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    // The windows are tested in the faces the program draws them with.
    ui::preparaFontes();
    AplicacaoGrelhix aplicacao(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    teste::instalaOuvinte();
    return RUN_ALL_TESTS();
}
