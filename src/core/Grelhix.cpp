#include "AplicacaoGrelhix.h"
#include "Fontes.h"
#include "Inicializacao.h"
#include "Traducoes.h"

int main(int argc, char **argv)
{
    // Before the application object: Qt builds its font database with the program's faces.
    ui::preparaFontes();
    AplicacaoGrelhix aplicacao(argc, argv);
    ui::carregaTraducoes(aplicacao);
    return Inicializacao::executa();
}
