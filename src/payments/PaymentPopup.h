#pragma once
// How the Main Screen opens the "Add Payment" pop-up: it names the client,
// today's date and the balance it shows, and gets the window to show modally.
// The pop-up's controls stay its own.
#include "app/AppState.h"
#include "app/GoTo.h"

class QDialog;
class QWidget;

namespace payments {

// The pop-up on the client `request.clientIndex`, its date box holding `request.date`, its name and balance those of the request.
QDialog* makePaymentPopup(app::AppState& state, const app::PaymentFor& request, QWidget* parent);

} // namespace payments
