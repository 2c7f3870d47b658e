#include "app/centralbaseclass.h"

#include "app/filesaver.h"
#include "app/networkselectwidget.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QNetworkInterface>
#include <QStringList>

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

    FileSaver::removeCopiesCutShort(networkInterfaceFileName());
    if (load) {
        QFile file(networkInterfaceFileName());
        if (file.open(QIODevice::ReadOnly | QIODevice::Text)) {
            QString line = QString::fromUtf8(file.readLine());
            while (line.endsWith(QLatin1Char('\n')) || line.endsWith(QLatin1Char('\r')))
                line.chop(1);
            interface_name = line;
        }
    }

    bool interfaceUp = false;
    if (!interface_name.isEmpty()) {
        const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
        for (const QNetworkInterface &candidate : interfaces) {
            if (candidate.humanReadableName() == interface_name
                && candidate.flags().testFlag(QNetworkInterface::IsUp)) {
                interfaceUp = true;
                break;
            }
        }
    }

    if (interfaceUp) {
        m_chooser->show();
        m_chooser->showMessage();
        constructWithInterface(interface_name, maximise, frameless);
        m_chooser->close();
        return;
    }

    m_chooser->show();
    connect(m_chooser, &NetworkSelectWidget::networkName, this,
            [this, save, maximise, frameless](QString network_name) {
                networkChosen(network_name, save, maximise, frameless);
            });
}

void CentralBaseClass::networkChosen(const QString &interface_name, bool save, bool maximise, bool frameless)
{
    if (save)
        FileSaver::save(networkInterfaceFileName(), interface_name.toUtf8());

    // Runs inside the event loop: a failed construction must not cross it.
    try {
        constructWithInterface(interface_name, maximise, frameless);
    } catch (const char *text) {
        qDebug().noquote() << text;
        QCoreApplication::exit(1);
    }
}
