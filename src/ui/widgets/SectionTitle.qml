import QtQuick
import Corva

// The heading above a group of cards.
Text {
    color: AppTheme.textPrimary
    font.pixelSize: 16
    font.weight: Font.Bold
    leftPadding: 4
    bottomPadding: 10
    elide: Text.ElideRight
    Accessible.role: Accessible.Heading
    Accessible.name: text
}
