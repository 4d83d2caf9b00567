#!/usr/bin/env bash
# Writes the stand-in's media into data/media: notice-wide.mp4 (640x360) and notice-tall.mp4
# (360x640), four-second H.264 clips of a moving brand gradient under the product's name;
# notice-banner.png, the picture of the notices' text; the recommended apps' screenshots (shot-N.png,
# 9:16) and logos (app-*.png). The files are kept in the repository; this script only remakes them
# (it needs ffmpeg with libx264). Usage: make_media.sh [OUTPUT-DIRECTORY]
set -euo pipefail
out="${1:-$(cd "$(dirname "$0")/.." && pwd)/data/media}"
bold=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
regular=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf

clip() { # name width height title-size
  local name=$1 width=$2 height=$3 size=$4
  ffmpeg -hide_banner -loglevel error -y \
    -f lavfi -i "gradients=s=${width}x${height}:r=25:d=4:c0=0x0f1a33:c1=0x27478a:c2=0xd6a21e:n=3:speed=0.01:type=linear" \
    -vf "drawbox=x='mod(t*200,iw+160)-160':y=ih*0.72:w=140:h=6:color=0xffd36b@0.9:t=fill,\
drawtext=fontfile=$bold:text='CORVA VPN':fontcolor=white:fontsize=$size:x=(w-text_w)/2:y=h/2-text_h,\
drawtext=fontfile=$regular:text='Fast. Private.':fontcolor=white@0.9:fontsize=$((size * 2 / 5)):x=(w-text_w)/2:y=h/2+12" \
    -an -c:v libx264 -profile:v main -pix_fmt yuv420p -crf 30 -preset slow -movflags +faststart \
    -map_metadata -1 -fflags +bitexact "$out/$name.mp4"
}

clip notice-wide 640 360 56
clip notice-tall 360 640 44

# The picture the notices' HTML shows.
ffmpeg -hide_banner -loglevel error -y \
  -f lavfi -i "gradients=s=600x200:c0=0x27478a:c1=0x0f1a33:c2=0xd6a21e:n=3:type=linear:seed=7" \
  -vf "drawtext=fontfile=$bold:text='Tokyo  ·  Osaka  ·  Seoul':fontcolor=white:fontsize=34:x=(w-text_w)/2:y=(h-text_h)/2" \
  -frames:v 1 -map_metadata -1 -fflags +bitexact "$out/notice-banner.png"

# The recommended apps' screenshots (9:16) and logos: a phone screen of an app in its own colour.
shot() { # name colour title
  ffmpeg -hide_banner -loglevel error -y \
    -f lavfi -i "color=c=0x${2}:s=360x640" \
    -vf "drawbox=x=0:y=0:w=iw:h=96:color=black@0.18:t=fill,\
drawtext=fontfile=$bold:text='$3':fontcolor=white:fontsize=30:x=24:y=40,\
drawbox=x=24:y=128:w=312:h=150:color=white@0.92:t=fill,\
drawbox=x=24:y=298:w=312:h=96:color=white@0.75:t=fill,\
drawbox=x=24:y=414:w=312:h=96:color=white@0.75:t=fill,\
drawbox=x=40:y=150:w=180:h=18:color=0x${2}@0.8:t=fill,\
drawbox=x=40:y=184:w=260:h=12:color=gray@0.5:t=fill,\
drawbox=x=40:y=206:w=220:h=12:color=gray@0.5:t=fill,\
drawbox=x=0:y=560:w=iw:h=80:color=black@0.25:t=fill" \
    -frames:v 1 -map_metadata -1 -fflags +bitexact "$out/$1.png"
}
shot shot-1 2f6fd6 Browse
shot shot-2 16a085 Notes
shot shot-3 8e44ad Chat
shot shot-4 d35400 Music

logo() { # name colour letter
  ffmpeg -hide_banner -loglevel error -y \
    -f lavfi -i "color=c=0x${2}:s=96x96" \
    -vf "drawtext=fontfile=$bold:text='$3':fontcolor=white:fontsize=56:x=(w-text_w)/2:y=(h-text_h)/2" \
    -frames:v 1 -map_metadata -1 -fflags +bitexact "$out/$1.png"
}
logo app-browser 2f6fd6 B
logo app-notes 16a085 N
