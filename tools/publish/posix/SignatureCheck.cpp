#include "tools/publish/SignatureCheck.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <sstream>

namespace {

// Runs the program with the arguments (no shell), its output in report.
// The exit status, or -1 when it could not run.
int RunCapturing(const char* const argv[], std::string& report)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return -1;
    const pid_t child = fork();
    if (child < 0) {
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        return -1;
    }
    if (child == 0) {
        dup2(pipeEnds[1], STDOUT_FILENO);
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0) dup2(null, STDERR_FILENO);
        close(pipeEnds[0]);
        execvp(argv[0], const_cast<char* const*>(argv));
        _exit(127);
    }
    close(pipeEnds[1]);
    char buffer[4096];
    for (ssize_t got; (got = read(pipeEnds[0], buffer, sizeof buffer)) != 0;) {
        if (got < 0) break;
        report.append(buffer, static_cast<std::size_t>(got));
    }
    close(pipeEnds[0]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The common name in the primary signer's subject, from the text that
// "osslsigncode verify" prints; empty when the text names no signer.
std::string PrimarySignerCommonName(const std::string& report)
{
    // The first "Subject:" after "Signer's certificate:" is the primary signer;
    // the chain printed later repeats it among its issuers.
    const auto signers = report.find("Signer's certificate:");
    if (signers == std::string::npos) return {};
    const auto subject = report.find("Subject:", signers);
    if (subject == std::string::npos) return {};
    const auto end = report.find('\n', subject);
    std::istringstream parts(report.substr(subject + 8, end - subject - 8));
    std::string name;
    for (std::string part; std::getline(parts, part, '/');) {
        const auto first = part.find_first_not_of(' ');
        if (first != std::string::npos && part.compare(first, 3, "CN=") == 0) {
            name = part.substr(first + 3);
            break;
        }
    }
    while (!name.empty() && (name.back() == ' ' || name.back() == '\r')) name.pop_back();
    return name;
}

// The primary signer's "notAfter : Dec 14 09:38:41 2036 GMT" as
// "2036-12-14 09:38:41 UTC"; the text as printed when it reads otherwise.
std::string SignerExpiry(const std::string& report)
{
    const auto signers = report.find("Signer's certificate:");
    const auto field = signers == std::string::npos ? signers : report.find("notAfter :", signers);
    if (field == std::string::npos) return "(unknown)";
    const auto begin = field + 10;
    std::string printed = report.substr(begin, report.find('\n', begin) - begin);
    printed.erase(0, printed.find_first_not_of(' '));
    while (!printed.empty() && (printed.back() == ' ' || printed.back() == '\r')) printed.pop_back();
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    char month[4] = {};
    char time[9] = {};
    int day = 0, year = 0;
    char zone[4] = {};
    if (std::sscanf(printed.c_str(), "%3s %d %8s %d %3s", month, &day, time, &year, zone) != 5 ||
        std::string(zone) != "GMT")
        return printed;
    for (int m = 0; m < 12; ++m) {
        if (std::string(month) != kMonths[m]) continue;
        char text[32];
        std::snprintf(text, sizeof text, "%04d-%02d-%02d %s UTC", year, m + 1, day, time);
        return text;
    }
    return printed;
}

}  // namespace

bool IsSignedBy(const std::string& file, const std::string& ca, const std::string& publisher, SignatureFacts& facts,
                std::string& why)
{
    // The timestamp's signer is checked against the same roots.
    const char* const argv[] = {"osslsigncode", "verify", "-CAfile", ca.c_str(), "-TSA-CAfile", ca.c_str(),
                                "-in", file.c_str(), nullptr};
    std::string report;
    const int status = RunCapturing(argv, report);
    if (status != 0) {
        why = status < 0 || status == 127 ? "osslsigncode could not be run" : "signature does not verify against " + ca;
        return false;
    }
    const std::string signer = PrimarySignerCommonName(report);
    if (signer != publisher) {
        why = "signed by \"" + signer + "\", not by \"" + publisher + "\"";
        return false;
    }
    if (report.find("Timestamp Server Signature verification: failed") != std::string::npos) {
        why = "its timestamp does not verify against " + ca;
        return false;
    }
    facts.timestamped = report.find("Timestamp Server Signature verification: ok") != std::string::npos;
    facts.signerExpiry = SignerExpiry(report);
    return true;
}
