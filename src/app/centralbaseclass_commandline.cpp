#include "app/centralbaseclass.h"

#include "app/filesaver.h"
#include "app/networkselectwidget.h"
#include "setup/dimmingsetupscreen.h"
#include "widgets/themecolorsingleton.h"

#include <QCoreApplication>
#include <QDebug>
#include <QElapsedTimer>
#include <QFile>
#include <QStringList>

namespace {

// Enough for the longest human-readable interface name a system gives (256
// UTF-16 units), in UTF-8, with a line end and blanks around it.
constexpr qint64 MaxNetInterfaceLineBytes = 1024;

} // namespace

CentralBaseClass::CommandLineOptions CentralBaseClass::readCommandLine(const QStringList &arguments,
                                                                      QStringList *unclaimed)
{
    CommandLineOptions options;
    // A value is not skipped: it is examined as an argument of its own too.
    for (int index = 1; index < arguments.size(); ++index) {
        const QString &argument = arguments.at(index);
        const bool hasNext = index + 1 < arguments.size();
        if (hasNext && argument.contains(QLatin1String("spec-net-interface")))
            options.interfaceName = arguments.at(index + 1);
        else if (hasNext && argument.contains(QLatin1String("load-msg")))
            options.message = arguments.at(index + 1);
        else if (argument.contains(QLatin1String("save-net-interface")))
            options.save = true;
        else if (argument.contains(QLatin1String("load-net-interface")))
            options.load = true;
        else if (argument.contains(QLatin1String("maximize-window")))
            options.maximise = true;
        else if (argument.contains(QLatin1String("frameless-window")))
            options.frameless = true;
        else if (unclaimed)
            unclaimed->append(argument);
    }
    return options;
}

void CentralBaseClass::parseCommandLine(int argc, char *argv[])
{
    QStringList arguments;
    for (int index = 0; index < argc; ++index) {
        arguments << QString::fromUtf8(argv[index]);
        qDebug().noquote() << "ARG:" << index << arguments.last();
    }

    QStringList unclaimed;
    const CommandLineOptions options = readCommandLine(arguments, &unclaimed);
    for (const QString &argument : qAsConst(unclaimed))
        parseAdditionalArgument(argument);

    selectNetworkInterface(options.interfaceName, options.message, options.save, options.load, options.maximise,
                           options.frameless);
}

void CentralBaseClass::selectNetworkInterface(QString interface_name, QString message, bool save, bool load,
                                              bool maximise, bool frameless)
{
    if (!message.isEmpty())
        m_chooser->setMessageText(message);
    // Shown before the system is built, the chooser and the message in its
    // place are already in the palette and brightness the start puts in force.
    takePaletteInForce();
    m_chooser->setBrightness(DimmingSetupScreen::brightnessInForce());

    FileSaver::removeCopiesCutShort(networkInterfaceFileName());
    if (load) {
        QFile file(networkInterfaceFileName());
        if (file.open(QIODevice::ReadOnly | QIODevice::Text)) {
            // Qt reads one byte less than it is given.
            const QByteArray line = file.readLine(MaxNetInterfaceLineBytes + 1);
            if (line.endsWith('\n') || line.size() < MaxNetInterfaceLineBytes) {
                // Blanks around the name come from an editor on another
                // system: no interface name begins or ends with one.
                interface_name = QString::fromUtf8(line).trimmed();
            } else {
                qDebug().noquote() << networkInterfaceFileName()
                                          + QStringLiteral(": its first line is longer than any interface name; "
                                                           "the name is not taken from it");
            }
        }
    }

    if (!interface_name.isEmpty() && NetworkSelectWidget::interfacesUp().contains(interface_name)) {
        m_chooser->show();
        m_chooser->showMessage();
        constructWithInterface(interface_name, maximise, frameless);
        m_chooser->close();
        return;
    }

    if (!interface_name.isEmpty())
        m_chooser->awaitInterface(interface_name);
    m_chooser->show();
    connect(m_chooser, &NetworkSelectWidget::networkName, this,
            [this, save, maximise, frameless](QString network_name) {
                networkChosen(network_name, save, maximise, frameless);
            });
    if (interface_name.isEmpty())
        return;
    // The named interface is taken as soon as it is up, as a panel meets it
    // when its switch or the far end comes up after it, or the adapter later.
    QElapsedTimer waiting;
    waiting.start();
    connect(m_chooser, &NetworkSelectWidget::interfacesRead, this,
            [this, interface_name, waiting, maximise, frameless](const QStringList &names_up) {
                if (names_up.contains(interface_name))
                    namedInterfaceUp(interface_name, waiting.elapsed(), maximise, frameless);
            });
}

void CentralBaseClass::networkChosen(const QString &interface_name, bool save, bool maximise, bool frameless)
{
    if (save)
        FileSaver::save(networkInterfaceFileName(), interface_name.toUtf8());
    constructInEventLoop(interface_name, maximise, frameless);
}

void CentralBaseClass::namedInterfaceUp(const QString &interface_name, qint64 waited_ms, bool maximise,
                                        bool frameless)
{
    qDebug().noquote() << QStringLiteral("Network interface \"%1\" is up after %2 s at the interface chooser: "
                                         "taken as named")
                              .arg(interface_name, QString::number(waited_ms / 1000.0, 'f', 1));
    m_chooser->showMessage();
    constructInEventLoop(interface_name, maximise, frameless);
    m_chooser->close();
}

void CentralBaseClass::constructInEventLoop(const QString &interface_name, bool maximise, bool frameless)
{
    // The operator's choice and the watch may both come in one turn of the
    // loop; the first builds, the other is no longer heard.
    disconnect(m_chooser, nullptr, this, nullptr);
    // Runs inside the event loop: a failed construction must not cross it.
    try {
        constructWithInterface(interface_name, maximise, frameless);
    } catch (const char *text) {
        qDebug().noquote() << text;
        QCoreApplication::exit(1);
    }
}

void CentralBaseClass::takePaletteInForce()
{
    const enum_ColorPalette palette = DimmingSetupScreen::paletteInForce();
    ThemeColorSingleton *theme = ThemeColorSingleton::getInstance();
    theme->setPreviewColor(palette);
    theme->setCurrentColor(palette);
}
