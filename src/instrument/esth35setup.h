/*
 * Declares the junction box's own data as Qt properties and holds the values. Each property has a
 * class-info string with its type, display name or list, validator and default; the setters here
 * do not apply the validator, so they store whatever they are given. Most setters are inline and
 * signal each write, even of an equal value, while the four defined in the source file return
 * early when nothing changes. Enumerated values are zero-based positions in enumList.
 */
#pragma once

#include "settings/setupserializableclass.h"

#include <QString>

// Identity and system-wide switches of the junction box. The mode and the two
// restore requests are acted on when they change, so their setters, and that of
// the SFI, store and signal only a new value.
class ESTH35Setup : public SetupSerializableClass
{
    Q_OBJECT
    Q_CLASSINFO("IP", "type=value name=IP isNumeric=false isIp=true nameToDisplay=IP_Address showStatus=true validator=IP isProtected=true")
    Q_CLASSINFO("MacAddress", "type=value name=MacAddress validator=regex;x nameToDisplay=MAC_Address showStatus=true isNumeric=false isProtected=true")
    Q_CLASSINFO("LocalSFI", "type=value name=LocalSFI showStatus=true nameToDisplay=Local_SFI isNumeric=false validator=sfi;(SD){1}\\d{4} defaultValue=SD0105 isProtected=true")
    Q_CLASSINFO("Group", "type=enum name=Group showStatus=true nameToDisplay=Group enumList=MISC;TGTD;SATD;NAVD;VDRD;RCOM;TIME;PROP defaultValue=3 isProtected=true")
    Q_CLASSINFO("Printer", "type=enum name=Printer nameToDisplay=Printer enumList=SW isProtected=true bidirectionalChange=false")
    Q_CLASSINFO("PrintingOnOff", "type=enum name=PrintingOnOff nameToDisplay=Printing enumList=ON;off isProtected=false bidirectionalChange=false")
    Q_CLASSINFO("PrintChannel", "type=enum name=PrintChannel nameToDisplay=Print_Channel enumList=Channel_1;Channel_2;Primary_Ch;Both_Ch isProtected=true")
    Q_CLASSINFO("PrintEchoMarks", "type=enum name=PrintEchoMarks nameToDisplay=Print_Echogram_and/or_Marks enumList=Echogram;Marks;Both isProtected=true")
    Q_CLASSINFO("PrintDepth", "type=enum name=PrintDepth nameToDisplay=Print_Depth enumList=OFF;1s;10s;1m;10m;30m;60m isProtected=true")
    Q_CLASSINFO("PrintGPS1", "type=enum name=PrintGPS1 nameToDisplay=Print_GPS1 enumList=OFF;1s;10s;1m;10m;30m;60m isProtected=true")
    Q_CLASSINFO("PrintGPS2", "type=enum name=PrintGPS2 nameToDisplay=Print_GPS2 enumList=OFF;1s;10s;1m;10m;30m;60m isProtected=true")
    Q_CLASSINFO("SystemName", "type=value name=SystemName nameToDisplay=System_Name showStatus=true isNumeric=false validator=regex;[a-zA-Z0-9]{2,10} defaultValue=KVD410 isProtected=true")
    Q_CLASSINFO("SystemInNormalOrStandbyMode", "type=enum name=SystemInNormalOrStandbyMode enumList=Normal;Standby defaultValue=0 isProtected=true")
    Q_CLASSINFO("RestoreAllSetups", "type=enum name=RestoreAllSetups enumList=Ignore;Restore defaultValue=0 isProtected=true")
    Q_CLASSINFO("RestoreAllSetupsExceptIO", "type=enum name=RestoreAllSetupsExceptIO enumList=Ignore;Restore defaultValue=0 isProtected=true")
    Q_CLASSINFO("TH35SerialNumber", "type=value name=TH35SerialNumber nameToDisplay=Serial_Number validator=uint;0;4294967295 defaultValue=99999 showStatus=true isProtected=true")
    Q_CLASSINFO("SoftwareVersion", "type=value name=SoftwareVersion nameToDisplay=Software_Version isNumeric=false defaultValue=NOT_DEFINED validator=regex;x isProtected=true")
    Q_CLASSINFO("InternalLoggingSpace", "type=value name=InternalLoggingSpace nameToDisplay=Internal_Logging_Memory isNumeric=false defaultValue=N/A validator=regex;x isProtected=true")
    Q_CLASSINFO("UsbLoggingSpace", "type=value name=UsbLoggingSpace nameToDisplay=USB_Logging_Memory isNumeric=false defaultValue=N/A validator=regex;x isProtected=true")
    Q_CLASSINFO("SdLoggingSpace", "type=value name=SdLoggingSpace nameToDisplay=SD_Logging_Memory isNumeric=false defaultValue=N/A validator=regex;x isProtected=true")
    Q_PROPERTY(QString IP READ getIP WRITE setIP NOTIFY IPChanged)
    Q_PROPERTY(QString MacAddress READ getMacAddress WRITE setMacAddress NOTIFY MacAddressChanged)
    Q_PROPERTY(QString LocalSFI READ getLocalSFI WRITE setLocalSFI NOTIFY LocalSFIChanged)
    Q_PROPERTY(int Group READ getGroup WRITE setGroup NOTIFY GroupChanged)
    Q_PROPERTY(int Printer READ getPrinter WRITE setPrinter NOTIFY PrinterChanged)
    Q_PROPERTY(int PrintingOnOff READ getPrintingOnOff WRITE setPrintingOnOff NOTIFY PrintingOnOffChanged)
    Q_PROPERTY(int PrintChannel READ getPrintChannel WRITE setPrintChannel NOTIFY PrintChannelChanged)
    Q_PROPERTY(int PrintEchoMarks READ getPrintEchoMarks WRITE setPrintEchoMarks NOTIFY PrintEchoMarksChanged)
    Q_PROPERTY(int PrintDepth READ getPrintDepth WRITE setPrintDepth NOTIFY PrintDepthChanged)
    Q_PROPERTY(int PrintGPS1 READ getPrintGPS1 WRITE setPrintGPS1 NOTIFY PrintGPS1Changed)
    Q_PROPERTY(int PrintGPS2 READ getPrintGPS2 WRITE setPrintGPS2 NOTIFY PrintGPS2Changed)
    Q_PROPERTY(QString SystemName READ getSystemName WRITE setSystemName NOTIFY SystemNameChanged)
    Q_PROPERTY(int SystemInNormalOrStandbyMode READ getSystemInNormalOrStandbyMode WRITE setSystemInNormalOrStandbyMode NOTIFY SystemInNormalOrStandbyModeChanged)
    Q_PROPERTY(int RestoreAllSetups READ getRestoreAllSetups WRITE setRestoreAllSetups NOTIFY RestoreAllSetupsChanged)
    Q_PROPERTY(int RestoreAllSetupsExceptIO READ getRestoreAllSetupsExceptIO WRITE setRestoreAllSetupsExceptIO NOTIFY RestoreAllSetupsExceptIOChanged)
    Q_PROPERTY(uint TH35SerialNumber READ getTH35SerialNumber WRITE setTH35SerialNumber NOTIFY TH35SerialNumberChanged)
    Q_PROPERTY(QString SoftwareVersion READ getSoftwareVersion WRITE setSoftwareVersion NOTIFY SoftwareVersionChanged)
    Q_PROPERTY(QString InternalLoggingSpace READ getInternalLoggingSpace WRITE setInternalLoggingSpace NOTIFY InternalLoggingSpaceChanged)
    Q_PROPERTY(QString UsbLoggingSpace READ getUsbLoggingSpace WRITE setUsbLoggingSpace NOTIFY UsbLoggingSpaceChanged)
    Q_PROPERTY(QString SdLoggingSpace READ getSdLoggingSpace WRITE setSdLoggingSpace NOTIFY SdLoggingSpaceChanged)

public:
    // Leaves every value at its in-class start: numbers at 0 and strings empty. The declared
    // defaults, such as SD0105 for the SFI, have to be applied afterwards.
    explicit ESTH35Setup(QObject *parent = nullptr, const QString &name = QStringLiteral("UNINITIALIZED"));
    // Values are not taken from other here; the members of the copy start at 0 or empty.
    ESTH35Setup(const ESTH35Setup &other) : SetupSerializableClass(other) {}

    QString getIP() const { return m_ip; }
    // The address is kept as plain text, and no form is checked here; the IP rule stands only in
    // the class info.
    void setIP(const QString &value) { m_ip = value; emit IPChanged(value); }
    QString getMacAddress() const { return m_macAddress; }
    void setMacAddress(const QString &value) { m_macAddress = value; emit MacAddressChanged(value); }
    QString getLocalSFI() const { return m_localSFI; }
    // A new value also moves the old one to the previous SFI. Setting SD0105 and then SD0110
    // leaves SD0105 as the previous one; setting SD0110 again returns early, so SD0105 is not
    // lost.
    void setLocalSFI(const QString &value);
    // The declared default of 3 is NAVD, counting MISC as 0, TGTD as 1 and SATD as 2.
    int getGroup() const { return m_group; }
    void setGroup(int value) { m_group = value; emit GroupChanged(value); }
    int getPrinter() const { return m_printer; }
    void setPrinter(int value) { m_printer = value; emit PrinterChanged(value); }
    // The list is ON;off, so 0 means printing is on and 1 means it is off; do not test this as a
    // boolean.
    int getPrintingOnOff() const { return m_printingOnOff; }
    void setPrintingOnOff(int value) { m_printingOnOff = value; emit PrintingOnOffChanged(value); }
    // 0 and 1 name a fixed channel, 2 is the primary channel and 3 is both, so this is not a
    // channel number and not a bit mask.
    int getPrintChannel() const { return m_printChannel; }
    void setPrintChannel(int value) { m_printChannel = value; emit PrintChannelChanged(value); }
    int getPrintEchoMarks() const { return m_printEchoMarks; }
    void setPrintEchoMarks(int value) { m_printEchoMarks = value; emit PrintEchoMarksChanged(value); }
    // 0 is OFF and the rest are intervals from the list, not numbers of seconds: 2 is 10s, 3 is 1m
    // and 6 is 60m. The two GPS rows use the same list.
    int getPrintDepth() const { return m_printDepth; }
    void setPrintDepth(int value) { m_printDepth = value; emit PrintDepthChanged(value); }
    int getPrintGPS1() const { return m_printGPS1; }
    void setPrintGPS1(int value) { m_printGPS1 = value; emit PrintGPS1Changed(value); }
    int getPrintGPS2() const { return m_printGPS2; }
    void setPrintGPS2(int value) { m_printGPS2 = value; emit PrintGPS2Changed(value); }
    QString getSystemName() const { return m_systemName; }
    void setSystemName(const QString &value) { m_systemName = value; emit SystemNameChanged(value); }
    int getSystemInNormalOrStandbyMode() const { return m_systemInNormalOrStandbyMode; }
    // Takes 0 for Normal and 1 for Standby. As the member starts at 0, a first write of 0 is
    // silent, so a listener must read the mode at start and not wait for a signal.
    void setSystemInNormalOrStandbyMode(int value);
    int getRestoreAllSetups() const { return m_restoreAllSetups; }
    // Takes 0 for Ignore and 1 for Restore. The value has to go back to 0 before another request
    // can be signalled: after 1, a second 1 is dropped, whereas 1, 0, 1 gives three signals when
    // starting from 0. A slot must therefore check the value, since the return to 0 is signalled
    // as well.
    void setRestoreAllSetups(int value);
    int getRestoreAllSetupsExceptIO() const { return m_restoreAllSetupsExceptIO; }
    // Follows the same rule as the full restore but has its own member, so neither request clears
    // or blocks the other.
    void setRestoreAllSetupsExceptIO(int value);
    uint getTH35SerialNumber() const { return m_th35SerialNumber; }
    // Unsigned throughout because the validator allows values up to 4294967295, beyond the
    // 2147483647 a 32-bit int can hold. Narrowing the member, the property or the signal to int
    // would spoil large serial numbers.
    void setTH35SerialNumber(uint value) { m_th35SerialNumber = value; emit TH35SerialNumberChanged(value); }
    QString getSoftwareVersion() const { return m_softwareVersion; }
    // Holds the version found in the files until ESSetup has compared it with the running one and
    // stored the latter. Its default, NOT_DEFINED, differs from the running version and so counts
    // as a change.
    void setSoftwareVersion(const QString &value) { m_softwareVersion = value; emit SoftwareVersionChanged(value); }
    // The three logging-space values are text and may be N/A, their declared default, so they must
    // not be parsed as numbers without a check.
    QString getInternalLoggingSpace() const { return m_internalLoggingSpace; }
    void setInternalLoggingSpace(const QString &value) { m_internalLoggingSpace = value; emit InternalLoggingSpaceChanged(value); }
    QString getUsbLoggingSpace() const { return m_usbLoggingSpace; }
    void setUsbLoggingSpace(const QString &value) { m_usbLoggingSpace = value; emit UsbLoggingSpaceChanged(value); }
    QString getSdLoggingSpace() const { return m_sdLoggingSpace; }
    void setSdLoggingSpace(const QString &value) { m_sdLoggingSpace = value; emit SdLoggingSpaceChanged(value); }

    // The SFI held before the last change of LocalSFI; never serialised.
    QString getPreviousLocalSFI() const { return m_previousLocalSFI; }

signals:
    void IPChanged(QString value);
    void MacAddressChanged(QString value);
    // Emitted after both SFI members are updated, so getPreviousLocalSFI already gives the value
    // that was replaced.
    void LocalSFIChanged(QString value);
    void GroupChanged(int value);
    void PrinterChanged(int value);
    void PrintingOnOffChanged(int value);
    void PrintChannelChanged(int value);
    void PrintEchoMarksChanged(int value);
    void PrintDepthChanged(int value);
    void PrintGPS1Changed(int value);
    void PrintGPS2Changed(int value);
    void SystemNameChanged(QString value);
    void SystemInNormalOrStandbyModeChanged(int value);
    // Emitted for the change to 1 and for the change back to 0.
    void RestoreAllSetupsChanged(int value);
    void RestoreAllSetupsExceptIOChanged(int value);
    void TH35SerialNumberChanged(uint value);
    void SoftwareVersionChanged(QString value);
    void InternalLoggingSpaceChanged(QString value);
    void UsbLoggingSpaceChanged(QString value);
    void SdLoggingSpaceChanged(QString value);

private:
    QString m_ip;
    QString m_macAddress;
    QString m_localSFI;
    // Empty until the SFI has changed twice, because the first change moves the empty starting
    // value here.
    QString m_previousLocalSFI;
    int m_group = 0;
    int m_printer = 0;
    int m_printingOnOff = 0;
    int m_printChannel = 0;
    int m_printEchoMarks = 0;
    int m_printDepth = 0;
    int m_printGPS1 = 0;
    int m_printGPS2 = 0;
    QString m_systemName;
    int m_systemInNormalOrStandbyMode = 0;
    // Starting at 0, Ignore, means that a fresh object holds no request and that resetting it to 0
    // makes no signal.
    int m_restoreAllSetups = 0;
    int m_restoreAllSetupsExceptIO = 0;
    uint m_th35SerialNumber = 0;
    QString m_softwareVersion;
    QString m_internalLoggingSpace;
    QString m_usbLoggingSpace;
    QString m_sdLoggingSpace;
};
