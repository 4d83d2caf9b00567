import QtQuick
import Qt.labs.lottieqt
import Corva

// Fills the page while the catalogue is loading and still empty: the loading animation and the
// text `loading_vpns` in a centred column.
Item {
    id: view

    objectName: "loadingView"
    Accessible.role: Accessible.StaticText
    Accessible.name: qsTr("loading_vpns")

    Column {
        anchors.centerIn: parent
        spacing: 12

        // The animation is drawn at its own 120 × 120 size.
        LottieAnimation {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 120
            height: 120
            source: "qrc:/lottie/loading.json"
            loops: LottieAnimation.Infinite
            autoPlay: true
        }

        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: qsTr("loading_vpns")
            color: AppTheme.textSecondary
            font.pixelSize: 15
            font.weight: Font.Medium
            Accessible.ignored: true
        }
    }
}
