import QtQuick

Rectangle {
    color: "#0D153A"
}
