/*
 * Walks the kernel's list of this process's mappings, adding each one's resident size to its file
 * or to the anonymous total, then asks the allocator for its own counts. The heap figures overlap
 * the anonymous total, so the two must not be added up. If the list cannot be opened, the mapping
 * figures stay 0 and the heap ones are still filled.
 */
#include "memory_breakdown.h"

#include <QFile>
#include <QFileInfo>
#include <QMap>

#include <malloc.h>

#include <algorithm>
#include <vector>

namespace tovak::bench {

MemoryBreakdown memoryBreakdown(int largestFiles) {
  MemoryBreakdown breakdown;
  QFile smaps(QStringLiteral("/proc/self/smaps"));
  if (smaps.open(QIODevice::ReadOnly)) {
    QMap<QString, double> byFile;
    QString mapping;
    for (const QByteArray& raw : smaps.readAll().split('\n')) {
      const QString line = QString::fromLatin1(raw);
      // A mapping's header: address range, permissions, offset, device, inode, path.
      if (!line.isEmpty() && line.at(0).isLetterOrNumber() && line.contains(QLatin1Char('-')) &&
          !line.startsWith(QLatin1String("Rss")) && line.section(QLatin1Char(' '), 0, 0).contains(QLatin1Char('-'))) {
        const QStringList fields = line.simplified().split(QLatin1Char(' '));
        // Mappings with no path, or a bracketed name such as [heap], leave this empty and count as
        // anonymous.
        mapping = fields.size() >= 6 && fields[5].startsWith(QLatin1Char('/')) ? fields[5] : QString();
        continue;
      }
      if (!line.startsWith(QLatin1String("Rss:"))) continue;
      // The kernel gives kB of 1024 bytes: 2500 kB becomes 2.56 MB.
      const double mb = line.section(QLatin1Char(':'), 1).simplified().section(QLatin1Char(' '), 0, 0).toDouble() * 1024 / 1e6;
      if (mapping.isEmpty()) {
        breakdown.anonymousMb += mb;
      } else {
        breakdown.filesMb += mb;
        // A library is usually mapped in several pieces; they add up under its file name.
        byFile[QFileInfo(mapping).fileName()] += mb;
      }
    }
    std::vector<std::pair<double, QString>> files;
    for (auto file = byFile.begin(); file != byFile.end(); ++file) files.emplace_back(file.value(), file.key());
    std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (int index = 0; index < largestFiles && index < static_cast<int>(files.size()); ++index)
      breakdown.largestFiles << QStringLiteral("%1 %2 MB").arg(files[index].second).arg(files[index].first, 0, 'f', 1);
  }
  const struct mallinfo2 heap = mallinfo2();
  breakdown.heapInUseMb = static_cast<double>(heap.uordblks + heap.hblkhd) / 1e6;
  breakdown.heapFreeMb = static_cast<double>(heap.fordblks) / 1e6;
  return breakdown;
}

}  // namespace tovak::bench
