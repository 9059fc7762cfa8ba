/*
 * Checks the conversions between colour text, 32-bit colour values and QColor. Two static tables
 * drive the text tests, one for reading and one for writing, and the writing table is reused to
 * prove that written text reads back to the same value. The last test changes the application-wide
 * palette, so it must put it back before ending.
 */
#include "CoresVcl.h"

#include <QApplication>
#include <QPalette>

#include <gtest/gtest.h>

using CoresVcl::corParaTexto;
using CoresVcl::textoParaCor;

namespace {

struct CasoLeitura
{
    const char *texto;
    // Empty when the text is no colour at all; clNone is different, since it reads successfully as
    // 0x1FFFFFFF.
    std::optional<qint32> cor;
};

const CasoLeitura kLeituras[] = {
    { "clblack", 0x000000 },
    { "clYELLOW", 0x00FFFF },
    { "clFuchsia", 0xFF00FF },
    { "CLRED", 0x0000FF },
    { "clgreen", 0x008000 },
    { "cllime", 0x00FF00 },
    { "clSkyBlue", 0xF0CAA6 },
    { "255", 0x0000FF },
    { "$00FF0000", 0xFF0000 },
    { "$ff", 0x0000FF },
    { "-16777211", qint32(0xFF000005) },
    { "clWindow", qint32(0xFF000005) },
    { "$FF000005", qint32(0xFF000005) },
    { "", std::nullopt },
    { "verde", std::nullopt },
    { "$", std::nullopt },
    { "12abc", std::nullopt },
    { "clNone", 0x1FFFFFFF },
};

struct CasoEscrita
{
    // Values with the top bit set need the qint32 cast in the table, because braces reject the
    // narrowing from unsigned: 0xFF000005 becomes -16777211.
    qint32 cor;
    const char *texto;
};

// A value with a name is written as that name; the others become $ and eight uppercase digits,
// zero-padded, so 0x123456 gives $00123456.
const CasoEscrita kEscritas[] = {
    { 0x000000, "clBlack" },
    { 0x00FFFF, "clYellow" },
    { 0xFF00FF, "clFuchsia" },
    { 0x0000FF, "clRed" },
    { 0x123456, "$00123456" },
    { 0x00ABCDEF, "$00ABCDEF" },
    { qint32(0xFF000005), "clWindow" },
    { qint32(0xFF0000FE), "$FF0000FE" },
    { 0x1FFFFFFF, "clNone" },
};

} // namespace

TEST(CoresVcl, LeIdentificadorEmQualquerCaixaOuNumero)
{
    for (const auto &caso : kLeituras) {
        SCOPED_TRACE(caso.texto);
        EXPECT_EQ(textoParaCor(QString::fromLatin1(caso.texto)), caso.cor);
    }
}

TEST(CoresVcl, EscreveIdentificadorOuHexadecimalMaiusculo)
{
    for (const auto &caso : kEscritas) {
        SCOPED_TRACE(caso.texto);
        EXPECT_EQ(corParaTexto(caso.cor), QString::fromLatin1(caso.texto));
    }
}

TEST(CoresVcl, VermelhoNoByteBaixoAoPintar)
{
    EXPECT_EQ(CoresVcl::paraQColor(0x0000FF), QColor(255, 0, 0));
    EXPECT_EQ(CoresVcl::paraQColor(0xFF0000), QColor(0, 0, 255));
    // Red sits in the low byte: 1 + (2 << 8) + (3 << 16) = 0x030201.
    EXPECT_EQ(CoresVcl::deQColor(QColor(1, 2, 3)), 0x030201);
    EXPECT_FALSE(CoresVcl::paraQColor(0x1FFFFFFF).isValid());
    for (const auto &caso : kEscritas)
        EXPECT_EQ(textoParaCor(corParaTexto(caso.cor)), caso.cor) << caso.texto;
}

TEST(CoresVcl, CoresDoSistemaNoEsquemaPadraoDoWindowsQualquerQueSejaAPaleta)
{
    // A dark palette of the desktop must not leak into colours the windows name.
    QPalette escura;
    escura.setColor(QPalette::Window, QColor(20, 20, 20));
    escura.setColor(QPalette::Base, QColor(30, 30, 30));
    escura.setColor(QPalette::Text, QColor(250, 250, 250));
    // Process-wide state, visible to whatever runs later.
    QApplication::setPalette(escura);
    const struct
    {
        const char *nome;
        QColor esperada;
    } casos[] = {
        { "clBtnFace", QColor(212, 208, 200) },
        { "clBackground", QColor(58, 110, 165) },
        { "clAppWorkSpace", QColor(128, 128, 128) },
        { "clGrayText", QColor(128, 128, 128) },
        { "cl3DDkShadow", QColor(64, 64, 64) },
        { "clBtnShadow", QColor(128, 128, 128) },
        { "clWindow", QColor(255, 255, 255) },
        { "clWindowText", QColor(0, 0, 0) },
        { "clHighlight", QColor(10, 36, 106) },
        { "clInfoBk", QColor(255, 255, 225) },
        { "clMenuBar", QColor(212, 208, 200) },
        { "clMedGray", QColor(160, 160, 164) },
    };
    // The dereference requires every name in the table to be recognised, as an empty optional has
    // no value to read.
    for (const auto &caso : casos)
        EXPECT_EQ(CoresVcl::paraQColor(*CoresVcl::textoParaCor(QLatin1String(caso.nome))), caso.esperada) << caso.nome;
    // EXPECT_EQ doesn't leave the test on a mismatch, so this reset still runs.
    QApplication::setPalette(QPalette());
}
