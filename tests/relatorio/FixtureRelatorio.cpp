/*
 * Prepares what the report tests work on: a two-field data set registered in a report, a small XML
 * template, and files and pictures written to the test folder. SetUp() hands the report the data
 * set's address, so rows added later by preencheDados() are there when the report is prepared. A
 * test then writes modeloPequeno() to a file, loads it and prepares; textos() reads the result
 * back through paginasDe(), page by page.
 */
#include "FixtureRelatorio.h"

#include "Ambiente.h"

#include <QFile>
#include <QImage>

using dados::FieldType;

std::vector<relatorio::PaginaPreparada> paginasDe(const relatorio::Relatorio &relatorio)
{
    std::vector<relatorio::PaginaPreparada> paginas;
    for (int i = 0; i < relatorio.totalPaginas(); ++i)
        paginas.push_back(relatorio.pagina(i));
    return paginas;
}

void FixtureRelatorio::SetUp()
{
    m_dados.addField(QStringLiteral("CLIENTE"), FieldType::WideString, 45);
    m_dados.addField(QStringLiteral("TITULO"), FieldType::WideString, 50);
    m_dados.createDataSet();
    m_relatorio.registraDados(QStringLiteral("Dados"), &m_dados);
}

QString FixtureRelatorio::escreveArquivo(const QString &nome, const QByteArray &conteudo)
{
    const QString caminho = teste::pastaTeste() + QLatin1Char('/') + nome;
    QFile arquivo(caminho);
    // write() returns the bytes it took, so a short write counts as a failure too. The exception
    // ends the test instead of letting it go on with half a file. A folder inside nome has to
    // exist already.
    if (!arquivo.open(QIODevice::WriteOnly) || arquivo.write(conteudo) != conteudo.size())
        throw std::runtime_error("arquivo de teste");
    return caminho;
}

QByteArray FixtureRelatorio::modeloPequeno(const QString &bandaGrupo)
{
    // In the data band the TITULO memo comes before the CLIENTE memo although it prints to its
    // right (x 45 against 0). Item order and reading order therefore differ, and tests rely on
    // both.
    return QStringLiteral(R"(<?xml version="1.0" encoding="utf-8"?>
<relatorio>
  <variaveis>
    <variavel nome="TITULO" valor="'Guardado'"/>
    <variavel nome="FIXA" valor="'do modelo'"/>
  </variaveis>
  <pagina largura="100" altura="60" margens="5 5 5 5">
    <banda tipo="titulo" altura="10">
      <imagem nome="logo" x="0" y="0" largura="8" altura="8"/>
      <texto x="10" y="0" largura="40" altura="5">[TITULO]</texto>
      <texto x="50" y="0" largura="40" altura="5" alinhamento="direita">[FIXA]</texto>
    </banda>
    <banda tipo="cabecalhoPagina" altura="5">
      <texto x="0" y="0" largura="90" altura="5" negrito="sim" cor="#FFFFFF" fundo="#808080">CABEÇALHO</texto>
    </banda>
    %1
    <banda tipo="dados" altura="5" dados="Dados" corLinhaPar="#DFDFDF">
      <texto x="45" y="0" largura="45" altura="5">[Dados."TITULO"]</texto>
      <texto x="0" y="0" largura="45" altura="5">[Dados."CLIENTE"]</texto>
    </banda>
    <banda tipo="rodapePagina" altura="5">
      <linha x="0" y="0" largura="90" altura="0" espessura="2"/>
      <texto x="0" y="0.5" largura="90" altura="4.5">Página [Page#] de [TotalPages#]</texto>
    </banda>
  </pagina>
</relatorio>
)")
        .arg(bandaGrupo)
        .toUtf8();
}

QString FixtureRelatorio::criaImagem(const QString &nome, const char *formato, int lado)
{
    QImage imagem(lado, lado, QImage::Format_RGB32);
    imagem.fill(QColor(200, 30, 30));
    const QString caminho = teste::pastaTeste() + QLatin1Char('/') + nome;
    // The kind is taken from formato and not from the name's ending, so a PNG can be stored under
    // a .bmp name.
    if (!imagem.save(caminho, formato))
        throw std::runtime_error("imagem de teste");
    return caminho;
}

QString FixtureRelatorio::pastaModelos()
{
    return teste::pastaFontes() + QStringLiteral("/resources/Reports");
}

void FixtureRelatorio::preencheDados(const std::vector<std::pair<QString, QString>> &linhas)
{
    // Rows add to those already there: a call with one row and another with 19 leave 20.
    for (const auto &[cliente, titulo] : linhas) {
        m_dados.append();
        m_dados.fieldByName(QStringLiteral("CLIENTE")).setAsString(cliente);
        m_dados.fieldByName(QStringLiteral("TITULO")).setAsString(titulo);
        m_dados.post();
    }
}

void FixtureRelatorio::preencheDados(int linhas)
{
    std::vector<std::pair<QString, QString>> valores;
    for (int i = 1; i <= linhas; ++i)
        valores.emplace_back(QStringLiteral("CLIENTE %1").arg(i), QStringLiteral("TITULO %1").arg(i));
    preencheDados(valores);
}

QStringList FixtureRelatorio::textos() const
{
    QStringList todos;
    for (const relatorio::PaginaPreparada &pagina : paginas())
        todos << pagina.textos();
    return todos;
}
