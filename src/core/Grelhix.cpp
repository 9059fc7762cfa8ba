/*
 * Creates the application object first, then returns the exit code of Inicializacao::executa.
 */
#include "AplicacaoGrelhix.h"
#include "Inicializacao.h"

int main(int argc, char **argv)
{
    AplicacaoGrelhix aplicacao(argc, argv);
    return Inicializacao::executa();
}
