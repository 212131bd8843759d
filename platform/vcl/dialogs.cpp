#include "dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

#include "rtl/cp1252.h"
#include "rtl/dospath.h"

namespace vcl {
namespace {

DialogInterceptor& Interceptor() {
  static DialogInterceptor interceptor;
  return interceptor;
}

QString Q(const std::string& cp1252) { return QString::fromStdString(rtl::Cp1252ToUtf8(cp1252)); }

DialogAnswer RealMessageBox(const DialogRequest& r) {
  QMessageBox box(QApplication::activeWindow());
  box.setWindowTitle(Q(r.caption));
  box.setText(Q(r.text));
  switch (r.flags & 0xF0) {
    case MB_ICONSTOP: box.setIcon(QMessageBox::Critical); break;
    case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
    case MB_ICONEXCLAMATION: box.setIcon(QMessageBox::Warning); break;
    case MB_ICONINFORMATION: box.setIcon(QMessageBox::Information); break;
    default: break;
  }
  struct B {
    QMessageBox::StandardButton button;
    int id;
  };
  std::vector<B> buttons;
  switch (r.flags & 0x0F) {
    case MB_OKCANCEL: buttons = {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}}; break;
    case MB_YESNOCANCEL:
      buttons = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
      break;
    case MB_YESNO: buttons = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}}; break;
    default: buttons = {{QMessageBox::Ok, IDOK}}; break;
  }
  for (const auto& b : buttons) box.addButton(b.button);
  box.exec();
  const auto chosen = box.standardButton(box.clickedButton());
  for (const auto& b : buttons)
    if (b.button == chosen) return {b.id, {}};
  return {buttons.size() > 1 ? IDCANCEL : IDOK, {}};
}

DialogAnswer RealOpenFile(const DialogRequest& r) {
  QString dir;
  if (!r.initialDir.empty())
    if (auto host = rtl::ResolveDosPath(r.initialDir)) dir = QString::fromStdString(*host);
  const QString file = QFileDialog::getOpenFileName(QApplication::activeWindow(), Q(r.caption), dir, Q(r.filter));
  if (file.isEmpty()) return {IDCANCEL, {}};
  return {IDOK, rtl::HostToDos(file.toStdString()).value_or(rtl::Utf8ToCp1252(file.toStdString()))};
}

}  // namespace

DialogAnswer ShowModalDialog(const DialogRequest& request) {
  if (Interceptor()) return Interceptor()(request);
  return request.kind == DialogKind::OpenFile ? RealOpenFile(request) : RealMessageBox(request);
}

void SetDialogInterceptor(DialogInterceptor interceptor) { Interceptor() = std::move(interceptor); }

int MessageBox(const std::string& text, const std::string& caption, unsigned flags) {
  DialogRequest r;
  r.kind = DialogKind::MessageBox;
  r.text = text;
  r.caption = caption;
  r.flags = flags;
  return ShowModalDialog(r).result;
}

}  // namespace vcl
