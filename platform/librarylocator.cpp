#include "platform/librarylocator.h"

#include <cstddef>
#include <cstring>
#include <vector>

#include <dlfcn.h>
#include <elf.h>
#include <link.h>

#include <QByteArray>
#include <QFile>
#include <QFileInfo>

// The ELF header of the file this code is linked into, laid there by the
// linker: the word size, byte order and machine the dynamic linker expects
// of every library it loads into this process.
extern "C" const ElfW(Ehdr) __ehdr_start __attribute__((visibility("hidden")));

namespace {

enum class ElfFit { Fits, OtherMachine, NotLibrary };

// What the dynamic linker makes of a file when it meets it on its search path.
ElfFit elfFit(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return ElfFit::NotLibrary;
    // e_ident, e_type and e_machine stand at the same places in both classes.
    const QByteArray head = file.read(EI_NIDENT + 4);
    if (head.size() < EI_NIDENT + 4 || std::memcmp(head.constData(), ELFMAG, SELFMAG) != 0)
        return ElfFit::NotLibrary;
    const auto *own = reinterpret_cast<const unsigned char *>(&__ehdr_start);
    if (uchar(head[EI_CLASS]) != own[EI_CLASS] || uchar(head[EI_DATA]) != own[EI_DATA])
        return ElfFit::OtherMachine;
    // The byte order is ours, so the two half-words read as they stand.
    Elf32_Half type = 0;
    Elf32_Half machine = 0;
    std::memcpy(&type, head.constData() + EI_NIDENT, sizeof type);
    std::memcpy(&machine, head.constData() + EI_NIDENT + 2, sizeof machine);
    if (machine != __ehdr_start.e_machine)
        return ElfFit::OtherMachine;
    return type == ET_DYN ? ElfFit::Fits : ElfFit::NotLibrary;
}

} // namespace

std::optional<QString> LibraryLocator::locate(const QString &fileName)
{
    return findLibrary(searchFolders(), fileName);
}

QStringList LibraryLocator::searchFolders()
{
    QStringList folders;
    void *self = dlopen(nullptr, RTLD_LAZY);
    if (!self)
        return folders;
    Dl_serinfo size{};
    if (dlinfo(self, RTLD_DI_SERINFOSIZE, &size) == 0 && size.dls_size >= sizeof(Dl_serinfo)) {
        std::vector<std::max_align_t> buffer(size.dls_size / sizeof(std::max_align_t) + 1);
        auto *info = reinterpret_cast<Dl_serinfo *>(buffer.data());
        info->dls_size = size.dls_size;
        info->dls_cnt = size.dls_cnt;
        if (dlinfo(self, RTLD_DI_SERINFO, info) == 0)
            for (unsigned int i = 0; i < info->dls_cnt; ++i)
                if (info->dls_serpath[i].dls_name && *info->dls_serpath[i].dls_name)
                    folders.append(QFile::decodeName(info->dls_serpath[i].dls_name));
    }
    dlclose(self);
    return folders;
}

std::optional<QString> LibraryLocator::findLibrary(const QStringList &folders, const QString &fileName)
{
    for (const QString &folder : folders) {
        const QString path = folder.endsWith(u'/') ? QString(folder + fileName) : QString(folder + u'/' + fileName);
        if (!QFileInfo::exists(path))
            continue;
        switch (elfFit(path)) {
        case ElfFit::Fits:
            return QFileInfo(path).absoluteFilePath();
        case ElfFit::OtherMachine:
            continue;
        case ElfFit::NotLibrary:
            return std::nullopt;
        }
    }
    return std::nullopt;
}
