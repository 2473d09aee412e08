#pragma once

#include <functional>

#include "output/mailparams.h"
#include "output/mailsender.h"

class QWidget;

// Sends one message for a window: the account's password from the system
// keyring (asked, masked, when there is none or no keyring can give it, and
// stored there after a successful login), then SendMailMessage on a worker
// behind a wait window that can cancel. `window` is disabled meanwhile, the
// other windows stay usable. After a refused login the stored password is
// forgotten. `done` runs on the GUI thread when the send is over, unless the
// window went meanwhile; a password question answered "Нет" ends it as
// cancelled with an empty text.
void sendMailFrom(QWidget *window, MailParams params, MailFileList files,
                  std::function<void(const MailSendResult &)> done);
