#pragma once

#include <QString>

// The display's two serial numbers; 99999 means not set. The record names the
// file that holds them but does not read it.
class DisplaySerialNumbers
{
public:
    static constexpr int NotSet = 99999;

    static DisplaySerialNumbers *getInstance();

    DisplaySerialNumbers() = default;

    bool isFirstSet() const { return isValidSerial(firstNumber); }
    bool isSecondSet() const { return isValidSerial(secondNumber); }
    int first() const { return firstNumber; }
    int second() const { return secondNumber; }
    // 99999 leaves the number as it is.
    void setFirst(int number);
    static bool isValidSerial(int number) { return number != NotSet; }

    QString filePath() const { return path; }

private:
    int firstNumber = NotSet;
    int secondNumber = NotSet;
    QString path = QStringLiteral("/opt/Serial_Number/") + QStringLiteral("Serial_Number.txt");
};
