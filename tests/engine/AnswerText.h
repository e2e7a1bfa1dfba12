// Builds update-check answers for the decision tests.
#pragma once

#include <string>

inline constexpr char kDate[] = "2024-05-01 10:00:00";

inline std::string Head(const std::string& date) { return "<HEAD><RESULT>SUCCESS</RESULT>" + date + "</HEAD>"; }
inline std::string Head() { return Head(std::string("<DATE>") + kDate + "</DATE>"); }

// A component element with `entries` entry elements; a null version or
// exeName leaves that attribute out.
inline std::string Component(const std::string& name, const char* version, const char* exeName, int entries)
{
    std::string text = "<" + name;
    if (version != nullptr) text += std::string(" VERSION=\"") + version + "\"";
    if (exeName != nullptr) text += std::string(" EXENAME=\"") + exeName + "\"";
    text += ">";
    for (int i = 0; i < entries; ++i) {
        text += "<FILE><FILENAME>file" + std::to_string(i) + ".dll</FILENAME><ACTION>COPY</ACTION></FILE>";
    }
    return text + "</" + name + ">";
}

inline std::string Answer(const std::string& head, const std::string& data)
{
    return "<ROOT>" + head + "<DATA>" + data + "</DATA></ROOT>";
}

inline std::string X86(const std::string& components) { return "<X86>" + components + "</X86>"; }
