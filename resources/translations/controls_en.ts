<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>QLabel</name>
    <message>
        <source>错误提示</source>
        <translation>error</translation>
    </message>
    <message>
        <source>错误文本</source>
        <translation>error</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>cancel</translation>
    </message>
</context>
</TS>
