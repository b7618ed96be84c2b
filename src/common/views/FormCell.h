#pragma once
// The base of the cells laid out by a form in resources/forms: it owns the
// form's Ui object and lays the form onto the cell. A cell derives from
// FormCell<Ui::Name>, keeps its constructor private and builds itself in
// its static fromNib():
//
//     auto *cell = new Name(parent);
//     Ui::Name &form = cell->loadForm();
//     cell->outlet = form.outlet; // then fonts and colours
//
// The form is laid after construction, not in the base constructor, so
// the widget is already the finished cell when the form touches it.
#include <QWidget>

#include <memory>

template <class Form> class FormCell : public QWidget
{
protected:
    // The Ui object is created here, where the cell's source has included
    // the generated form header; the deleter is bound at the same place, so
    // the header of a cell can keep the form's type incomplete.
    explicit FormCell(QWidget *parent)
        : QWidget(parent)
        , m_ui(new Form, [](Form *form) { delete form; })
    {
    }

    // Lays the form's widgets onto the cell; called once, by fromNib().
    Form &loadForm()
    {
        m_ui->setupUi(this);
        return *m_ui;
    }

private:
    std::unique_ptr<Form, void (*)(Form *)> m_ui;
};
