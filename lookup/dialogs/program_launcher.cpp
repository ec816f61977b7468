// SPDX-License-Identifier: GPL-3.0-or-later
#include "lookup/dialogs/program_launcher.h"

#include <QFile>
#include <QProcess>
#include <QStringList>

namespace mojikoro::lookup {

// True means the process started, not that it succeeded; arguments stay separate, so blanks need
// no quoting.
bool QtProgramLauncher::StartDetached(const std::string& program,
                                      const std::vector<std::string>& args) {
    QStringList arguments;
    for (const std::string& arg : args)
        arguments << QFile::decodeName(QByteArray::fromStdString(arg));
    return QProcess::startDetached(QFile::decodeName(QByteArray::fromStdString(program)),
                                   arguments);
}

}  // namespace mojikoro::lookup
