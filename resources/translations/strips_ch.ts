<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>MainForm</name>
    <message>
        <source>EQ-复位</source>
        <translation>EQ-复位</translation>
    </message>
    <message>
        <source>EQ-直通</source>
        <translation>EQ-直通</translation>
    </message>
</context>
<context>
    <name>QLabel</name>
    <message>
        <source>EQ-复位</source>
        <translation>EQ-复位</translation>
    </message>
    <message>
        <source>EQ-直通</source>
        <translation>EQ-直通</translation>
    </message>
    <message>
        <source>图示</source>
        <translation>图示</translation>
    </message>
    <message>
        <source>参量</source>
        <translation>参量</translation>
    </message>
</context>
</TS>
