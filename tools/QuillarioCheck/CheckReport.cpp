/*
 * Builds the two or three report lines that the tool prints.
 */
#include "tools/QuillarioCheck/CheckReport.h"

std::string FormatCheckReport(const CString& chosenHost, int result, int answered, const CString& message)
{
    std::string report = "host " + (chosenHost.IsEmpty() ? std::string("-") : chosenHost.Bytes()) + '\n';
    report += "check result=" + std::to_string(result) + " answered=" + std::to_string(answered) + '\n';
    // The message line appears only when answered is exactly 1.
    if (answered == 1) {
        std::string text = message.Bytes();
        for (char& c : text) {
            if (c == '\r' || c == '\n') c = ' ';
        }
        report += "msg " + text + '\n';
    }
    return report;
}
