#pragma once

// A small tmpfs mounted for one test and gone with it: a disk that fills
// up, or a folder nobody can write to, root included. Mounting needs the
// right to (root); mounted() says whether it was granted.

#include <QString>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <string>

namespace tovak::test {

class TmpfsMount {
 public:
  TmpfsMount(std::size_t bytes, bool readOnly) {
    const std::string options = "size=" + std::to_string(bytes);
    mounted_ = dir_.isValid() && ::mount("tmpfs", dir_.path().toLocal8Bit().constData(), "tmpfs",
                                         readOnly ? MS_RDONLY : 0, options.c_str()) == 0;
  }
  ~TmpfsMount() {
    if (mounted_) ::umount2(dir_.path().toLocal8Bit().constData(), MNT_DETACH);
  }
  TmpfsMount(const TmpfsMount&) = delete;
  TmpfsMount& operator=(const TmpfsMount&) = delete;

  bool mounted() const { return mounted_; }
  QString filePath(const QString& name) const { return dir_.filePath(name); }

  // Takes every byte left with one file, as a disk fills up.
  void fill() const {
    const int fd = ::open(dir_.filePath(QStringLiteral("filler")).toLocal8Bit().constData(), O_WRONLY | O_CREAT, 0600);
    if (fd < 0) return;
    const std::string block(4096, 'x');
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    while (::write(fd, block.data(), 1) > 0) {
    }
    ::close(fd);
  }
  // Gives back what fill() took, as when the disk is cleaned up.
  void free() const { ::unlink(dir_.filePath(QStringLiteral("filler")).toLocal8Bit().constData()); }

 private:
  QTemporaryDir dir_;
  bool mounted_ = false;
};

}  // namespace tovak::test
