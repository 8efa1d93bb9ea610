/*
 * Turns the game rules, kept as plain text in sections, into one rich-text string and shows it in
 * a single label inside a dialog. sections holds the wording, html makes a piece of it fit for
 * rich text, and richText joins the pieces in order and colours the headings. The constructor then
 * takes the whole string at once. A rule can be changed, or a section added, in sections alone.
 */
#include "app/resources/reglas_juego/reglas_juego_dialog.h"

#include "app/ui/theme.h"

#include <QLabel>
#include <QList>
#include <QStringList>

namespace cascalux::app {

namespace {

// Each heading ends with one line break, each item with two (an empty line after each).
struct Section {
    QString heading;
    QStringList items;
};

// The texts are plain: characters special to HTML can be written as they are, since html escapes
// them later.
QList<Section> sections() {
    return {
        {QStringLiteral("📌 Cómo Jugar:"),
         {QStringLiteral("1. Genera tu billetera blockchain (solo una vez)"),
          QStringLiteral("2. Deposita BNB en tu dirección"),
          QStringLiteral("3. Elige un Nido con monto de participación (Ejemplo: 0.01, 0.02, "
                         "0.03, etc.)"),
          QStringLiteral("4. Selecciona una Canasta disponible"),
          QStringLiteral("5. El contrato te asignará automáticamente un número aleatorio según "
                         "tu posición al entrar"),
          QStringLiteral("6. Espera el sorteo después que se llene la Canasta"),
          QStringLiteral("7. El contrato elegirá el ganador de forma segura, íntegra e inmutable "
                         "con el Sistema VRF de un Oráculo y hará la repartición del premio")}},
        {QStringLiteral("🏆 Sistema de Premios:"),
         {QStringLiteral("✅ 90% del bote para el ganador"),
          QStringLiteral("✅ 10% para el fee del Desarrollador y el residuo del desarrollo del "
                         "proyecto"),
          QStringLiteral("✅ Premios distribuidos automáticamente por contrato inteligente"),
          QStringLiteral("✅ Si ganas, recibes el pago directamente en tu dirección")}},
        {QStringLiteral("⏳ Temporizadores:"),
         {QStringLiteral("✅ El primero y el segundo de 1 minuto con sus animaciones, son para "
                         "dar un tiempo de confirmación de la red")}},
        {QStringLiteral("⚠️ Advertencias:"),
         {QStringLiteral("✅ Cascalux NO almacena tu frase ni tu clave privada en servidores ni "
                         "en ningún sitio, todo es local"),
          QStringLiteral("✅ Las transacciones en blockchain son irreversibles"),
          QStringLiteral("✅ Debes guardar tu frase de recuperación y clave privada para acceder "
                         "a tus fondos fuera de la app"),
          QStringLiteral(
              "⚠️ Solo hay reembolso a los demás participantes si la dirección del "
              "ganador no acepta pagos.")}},
    };
}

// The order matters: escaping comes first, and only then do line breaks become tags. The other way
// round the new tags would be escaped too and appear as text in the rules.
QString html(const QString& text) {
    return text.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>"));
}

QString richText() {
    // name() gives the colour as # and six hex digits, without the alpha part, which is a form the
    // style attribute accepts.
    const QString headingStyle = QStringLiteral("color: %1; font-weight: bold; font-size: 12pt;")
                                     .arg(QColor::fromRgba(ui::theme::kYellow).name());
    QString result;
    for (const Section& section : sections()) {
        // Both values go into one arg call, which fills the two places in a single pass, so a
        // percent sign followed by a digit in a heading would not be taken for a place to fill.
        result += QStringLiteral("<span style=\"%1\">%2</span>")
                      .arg(headingStyle, html(section.heading + QLatin1Char('\n')));
        for (const QString& item : section.items) {
            // Items are appended without arg, so the percent signs in texts such as "90% del bote"
            // stay as written. The last item of a section gets its two breaks as well, which sets
            // the next heading apart.
            result += html(item + QStringLiteral("\n\n"));
        }
    }
    return result;
}

} // namespace

ReglasJuegoDialog::ReglasJuegoDialog(const QWidget* anyWidgetInWindow)
    : ui::Dialog(anyWidgetInWindow) {
    setObjectName(QStringLiteral("reglasJuegoDialog"));
    setTitle(QStringLiteral("Reglas Oficiales de Cascalux"));
    setScrollBarAlwaysOn(true);
    QLabel* rules = ui::theme::text(richText());
    rules->setObjectName(QStringLiteral("reglasText"));
    // The string is markup, so the format is fixed here and not left to how the label was made.
    rules->setTextFormat(Qt::RichText);
    rules->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The 8 on the right keeps the text clear of the scroll bar that is always shown.
    rules->setContentsMargins(0, 0, 8, 0);
    setContent(rules);
    addAction(QStringLiteral("Entendido"), 0);
}

} // namespace cascalux::app
