<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>QLabel</name>
    <message>
        <source>音乐</source>
        <translation>Music</translation>
    </message>
    <message>
        <source>麦克风</source>
        <translation>MIC</translation>
    </message>
    <message>
        <source>效果</source>
        <translation>EFF</translation>
    </message>
    <message>
        <source>中置输出</source>
        <translation>CEN</translation>
    </message>
    <message>
        <source>超低音输出</source>
        <translation>SUB</translation>
    </message>
    <message>
        <source>设备已断开</source>
        <translation>Disconnect</translation>
    </message>
    <message>
        <source>设备没反应了！</source>
        <translation>Device no response!</translation>
    </message>
    <message>
        <source>请检查设备状态以及USB接口是否松动，并重复当前操作以确保通讯正常！</source>
        <translation>Please check the device status and whether the USB interface is loose!</translation>
    </message>
    <message>
        <source>连接设备失败！</source>
        <translation>Connection failed!</translation>
    </message>
    <message>
        <source>连接设备失败！请检查数据连接线是否接好，以及软件版本是否与设备配套！</source>
        <translation>Connection failed!Please check whether the data connection is good!</translation>
    </message>
    <message>
        <source>连接设备失败！请检查网络是否状态良好，以及软件版本是否与设备配套！</source>
        <translation>Connection failed!Please check whether the network is in good condition!</translation>
    </message>
    <message>
        <source>请检查网络状态以及设备状态，并重复当前操作以确保通讯正常！</source>
        <translation>Please check the network status and device status!</translation>
    </message>
    <message>
        <source>USB接口已断开！</source>
        <translation>USB Connection Error!</translation>
    </message>
    <message>
        <source>调用完成！</source>
        <translation>Call complete!</translation>
    </message>
    <message>
        <source>效果模式调用完成！</source>
        <translation>Effect Mode Call complete!</translation>
    </message>
    <message>
        <source>保存完成！</source>
        <translation>Save successfully!</translation>
    </message>
    <message>
        <source> 保存完成！</source>
        <translation>Succeed!</translation>
    </message>
    <message>
        <source>Load！</source>
        <translation>Load！</translation>
    </message>
    <message>
        <source>连接完成！</source>
        <translation>Connection Complete!</translation>
    </message>
    <message>
        <source>     设备连接完成！</source>
        <translation>     Device connection complete!</translation>
    </message>
    <message>
        <source>系统</source>
        <translation>System</translation>
    </message>
    <message>
        <source>
你确定要退出系统？
</source>
        <translation>
Whether to exit the program!
</translation>
    </message>
    <message>
        <source>界面语言</source>
        <translation>Interface Language</translation>
    </message>
    <message>
        <source>界面语言只在本次运行中切换：无法保存到
%1
%2</source>
        <translation>The interface language is switched for this run only: it could not be saved in
%1
%2</translation>
    </message>
    <message>
        <source>该位置上是文件夹或其他非普通文件。</source>
        <translation>A folder, or something else that is not a file, is in its place.</translation>
    </message>
    <message>
        <source>无法创建它所在的文件夹。</source>
        <translation>Its folder cannot be made.</translation>
    </message>
    <message>
        <source>无法读取该文件。</source>
        <translation>The file cannot be read.</translation>
    </message>
    <message>
        <source>该文件含有本程序不会写入的内容，已保持原样。</source>
        <translation>The file holds what this program never writes; it is left as it was.</translation>
    </message>
    <message>
        <source>无法写入该文件。</source>
        <translation>The file cannot be written.</translation>
    </message>
</context>
</TS>
