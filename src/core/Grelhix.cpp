#include "AplicacaoGrelhix.h"

int main(int argc, char **argv)
{
    AplicacaoGrelhix aplicacao(argc, argv);
    return 0;
}
