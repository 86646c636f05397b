#pragma once
// The sizes of a list's entries, measured once as they are added. A list
// lays out all its entries again after every addition and measures the text
// of each one whose size is not given: a growing list of thousands of paths
// would spend most of its time measuring the same texts again.

#include <QFontMetricsF>
#include <QSize>
#include <QString>

class QListWidget;

namespace vorpa {

class ListEntrySizes {
 public:
  explicit ListEntrySizes(QListWidget* list);
  // The size of an entry showing path, at least as wide as the list would
  // make it.
  QSize For(const QString& path);

 private:
  QListWidget* list_;
  QFontMetricsF metrics_;
  QSize padding_;  // what an entry adds around its text
  // Paths come folder by folder: the folder part is measured once for all.
  QString folder_;
  qreal folderWidth_ = 0;
};

}  // namespace vorpa
